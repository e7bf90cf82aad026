// npm_parse.js MODULES_DIR FILE: FILE through read-gedcom and parse-gedcom,
// as a program of today that reads a GEDCOM file would. For each parser one
// line "NAME ok INDI FAM" or "NAME error MESSAGE", then one line per text
// value it holds of an individual: "NAME value XREF TAG JSON", the NOTE
// pointers followed to their records.
'use strict';
const fs = require('fs');
const path = require('path');
const [modules, file] = process.argv.slice(2);
const req = (name) => require(path.join(modules, 'node_modules', name));
const TAGS = ['NAME', 'GIVN', 'SURN', 'PLAC', 'NOTE'];

function report(name, records) {
  // records: [{tag, xref, children: [{tag, value, pointer, children}]}]
  const byXref = new Map(records.filter((r) => r.xref).map((r) => [r.xref, r]));
  let indi = 0, fam = 0;
  const lines = [];
  const walk = (xref, node) => {
    for (const c of node.children) {
      if (TAGS.includes(c.tag)) {
        let value = c.value;
        if (c.tag === 'NOTE' && c.pointer) value = (byXref.get(c.pointer) || {value: '(no record ' + c.pointer + ')'}).value;
        lines.push(name + ' value ' + xref + ' ' + c.tag + ' ' + JSON.stringify(value === undefined ? null : value));
      }
      walk(xref, c);
    }
  };
  for (const r of records) {
    if (r.tag === 'INDI') { ++indi; walk(r.xref, r); }
    if (r.tag === 'FAM') ++fam;
  }
  console.log(name + ' ok ' + indi + ' ' + fam);
  for (const l of lines) console.log(l);
}

try {
  const { readGedcom } = req('read-gedcom');
  const buf = fs.readFileSync(file);
  const g = readGedcom(buf.buffer.slice(buf.byteOffset, buf.byteOffset + buf.length));
  const convert = (n) => ({tag: n.tag, xref: n.pointer, value: n.value === null ? undefined : n.value,
                           pointer: n.value && /^@[^@]+@$/.test(n.value) && n.tag === 'NOTE' ? n.value : undefined,
                           children: (n.children || []).map(convert)});
  report('read-gedcom', g.rootNode.children.map(convert));
} catch (e) {
  console.log('read-gedcom error ' + e.constructor.name + ': ' + e.message);
}

try {
  const { parse } = req('parse-gedcom');
  const tree = parse(fs.readFileSync(file, 'utf8'));
  const convert = (n) => ({tag: n.type, xref: n.data && n.data.xref_id, value: n.value,
                           pointer: n.data && n.data.pointer, children: (n.children || []).map(convert)});
  report('parse-gedcom', tree.children.map(convert));
} catch (e) {
  console.log('parse-gedcom error ' + e.message);
}
