#!/bin/sh
# install_npm_parsers.sh DIR: the GEDCOM parsers read-gedcom and parse-gedcom
# from npm into DIR/node_modules, once, for the importer tests. Where npm is
# missing or the install fails it says so in one line and ends with 0: the
# tests that use the parsers are then skipped with a line of their own.
set -u
dir=$1
if ! command -v npm >/dev/null 2>&1; then
  echo "npm is not installed: read-gedcom and parse-gedcom are not installed"
  exit 0
fi
if [ -f "$dir/node_modules/read-gedcom/package.json" ] && [ -f "$dir/node_modules/parse-gedcom/package.json" ]; then
  exit 0
fi
mkdir -p "$dir"
if ! npm install --prefix "$dir" --no-audit --no-fund --loglevel=error read-gedcom@0.3.2 parse-gedcom@2.0.1; then
  echo "npm could not install read-gedcom and parse-gedcom"
fi
exit 0
