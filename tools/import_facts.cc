// GEDCOM structures as readable lines (the forms are in import_facts.h).
#include "tools/import_facts.h"

#include <algorithm>

#include "platform/code_page.h"
#include "tools/import_dates.h"
#include "tools/import_text.h"

namespace {

struct Label {
  const char* tag;
  const char* words;
};
// Tags of events, attributes and their details, in words. Structures of
// records and events come first (a capital), details of them after.
const Label kLabels[] = {
    // Individual events.
    {"BIRT", "Birth"}, {"CHR", "Christening"}, {"DEAT", "Death"}, {"BURI", "Burial"},
    {"CREM", "Cremation"}, {"ADOP", "Adoption"}, {"BAPM", "Baptism"}, {"BARM", "Bar mitzvah"},
    {"BASM", "Bat mitzvah"}, {"BLES", "Blessing"}, {"CHRA", "Adult christening"},
    {"CONF", "Confirmation"}, {"FCOM", "First communion"}, {"ORDN", "Ordination"},
    {"NATU", "Naturalization"}, {"EMIG", "Emigration"}, {"IMMI", "Immigration"}, {"CENS", "Census"},
    {"PROB", "Probate"}, {"WILL", "Will"}, {"GRAD", "Graduation"}, {"RETI", "Retirement"},
    {"EVEN", "Event"}, {"BAPL", "LDS baptism"}, {"CONL", "LDS confirmation"},
    {"ENDL", "LDS endowment"}, {"INIL", "LDS initiatory"}, {"SLGC", "LDS sealing to parents"},
    {"SLGS", "LDS sealing to spouse"},
    // Attributes.
    {"CAST", "Caste"}, {"DSCR", "Description"}, {"EDUC", "Education"}, {"IDNO", "Identity number"},
    {"NATI", "Nationality"}, {"NCHI", "Number of children"}, {"NMR", "Number of marriages"},
    {"OCCU", "Occupation"}, {"PROP", "Property"}, {"RELI", "Religion"}, {"RESI", "Residence"},
    {"SSN", "Social security number"}, {"TITL", "Title"}, {"FACT", "Fact"},
    // Family events.
    {"ANUL", "Annulment"}, {"DIV", "Divorce"}, {"DIVF", "Divorce filed"}, {"ENGA", "Engagement"},
    {"MARB", "Marriage banns"}, {"MARC", "Marriage contract"}, {"MARR", "Marriage"},
    {"MARL", "Marriage licence"}, {"MARS", "Marriage settlement"},
    // Other structures of a record.
    {"NAME", "Name"}, {"SEX", "Sex"}, {"NOTE", "Note"}, {"SNOTE", "Note"}, {"SOUR", "Source"},
    {"OBJE", "Media"}, {"ASSO", "Associate"}, {"ALIA", "Alias"}, {"ANCI", "Ancestor interest"},
    {"DESI", "Descendant interest"}, {"RESN", "Restriction"}, {"FAMC", "Child of"},
    {"FAMS", "Spouse in"}, {"NO", "Did not happen"}, {"ADDR", "Address"}, {"PHON", "Phone"},
    {"EMAIL", "E-mail"}, {"FAX", "Fax"}, {"WWW", "Web page"}, {"SUBM", "Submitter"},
    // Details.
    {"NPFX", "name prefix"}, {"GIVN", "given names"}, {"NICK", "nickname"}, {"SPFX", "surname prefix"},
    {"SURN", "surname"}, {"NSFX", "name suffix"}, {"FONE", "phonetic"}, {"ROMN", "romanized"},
    {"TRAN", "translation"}, {"LANG", "language"}, {"AGE", "age"}, {"CAUS", "cause"},
    {"AGNC", "agency"}, {"HUSB", "husband"}, {"WIFE", "wife"}, {"PEDI", "pedigree"},
    {"STAT", "status"}, {"ROLE", "role"}, {"RELA", "relation"}, {"QUAY", "quality"}, {"PAGE", "page"},
    {"TEXT", "text"}, {"DATA", "data"}, {"TEMP", "temple"}, {"FORM", "form"}, {"FILE", "file"},
    {"MEDI", "medium"}, {"CALN", "call number"}, {"TIME", "time"}, {"PHRASE", "as written"},
    {"SDATE", "sort date"}, {"MAP", "map"}, {"LATI", "latitude"}, {"LONG", "longitude"},
    {"ADR1", "address"}, {"ADR2", "address"}, {"ADR3", "address"}, {"CITY", "city"},
    {"STAE", "state"}, {"POST", "postal code"}, {"CTRY", "country"}, {"DATE", "date"},
    {"PLAC", "place"}, {"AUTH", "author"}, {"PUBL", "publication"}, {"ABBR", "short title"},
    {"REPO", "repository"}, {"CROP", "crop"}, {"MIME", "media type"}, {"UID", "id"},
};

// Record ids of other programs: a reader of the book has no use for them.
const char* const kRecordIdTags[] = {"RIN", "UID", "_UID", "EXID", "AFN", "RFN", "REFN",
                                     "_FSFTID", "_APID", "_PID", "_FID", "_GUID"};

std::string squeezed(std::string_view v) { return squeeze_blanks(v); }

// A text of several lines as one line ("a, b"), blanks squeezed.
std::string one_line(std::string_view v) {
  std::string out;
  size_t start = 0;
  while (start <= v.size()) {
    size_t end = v.find('\n', start);
    if (end == std::string_view::npos) end = v.size();
    std::string part = squeeze_blanks(v.substr(start, end - start));
    if (!part.empty()) out += (out.empty() ? "" : ", ") + part;
    start = end + 1;
  }
  return out;
}

bool made_up(const FactContext& ctx, const std::string& label, std::string_view text) {
  std::string t = squeezed(text);
  if (t.compare(0, label.size() + 4, label + " of ") != 0) return false;
  for (const std::string& n : ctx.names) {
    if (!n.empty() && t.size() >= n.size() && t.compare(t.size() - n.size(), n.size(), n) == 0) return true;
  }
  return false;
}

std::string pointer_words(FactContext* ctx, uint32_t node);

std::string media_text(FactContext* ctx, uint32_t node) {
  const GedcomTree& tree = *ctx->tree;
  uint32_t obje = node;
  if (tree[node].pointer) {
    auto it = ctx->records->by_xref.find(tree[node].value);
    if (it == ctx->records->by_xref.end()) return std::string(tree[node].value) + " (not in the file)";
    obje = it->second;
    ctx->cited->insert(obje);
  }
  std::string title, files;
  for (uint32_t c = tree[obje].first_child; c != 0; c = tree[c].next) {
    if (tree[c].tag == "TITL" && title.empty()) title = squeezed(tree[c].value);
    if (tree[c].tag == "FILE") {
      if (!files.empty()) files += ", ";
      files += squeezed(tree[c].value);
      uint32_t t = gedcom_child(tree, c, "TITL");
      if (t != 0 && title.empty()) title = squeezed(tree[t].value);
    }
  }
  if (title.empty()) return files;
  return files.empty() ? title : title + " (" + files + ")";
}

std::string citation_text(FactContext* ctx, uint32_t node, std::vector<std::string>* extra, const std::string& label);

// "label value (details)" of a detail, its own details flattened into it.
std::string detail_text(FactContext* ctx, uint32_t node) {
  const GedcomTree& tree = *ctx->tree;
  const GedcomNode& n = tree[node];
  std::string label = tag_label(n.tag);
  if (label == n.tag && !label.empty() && label[0] != '_') {
    // A standard tag not in the table: in small letters.
    label = ascii_lower(label);
  } else if (!label.empty() && label != n.tag) {
    label[0] = ascii_lower(label[0]);
  }
  std::string value;
  if (n.tag == "ADOP" && tree[node].level > 1) {
    // Under an adoption's FAMC: by whom.
    std::string by = squeeze_blanks(n.value);
    return "adopted by " + (by == "HUSB" ? std::string("the husband") : by == "WIFE" ? std::string("the wife")
                            : by == "BOTH" ? std::string("both") : by);
  }
  if (n.tag == "DATE") {
    value = date_in_words(n.value);
  } else if (n.tag == "NOTE" || n.tag == "SNOTE") {
    value = one_line(note_text(ctx, node));
  } else if (n.tag == "SOUR") {
    std::vector<std::string> ignored;
    value = citation_text(ctx, node, &ignored, "");
  } else if (n.tag == "OBJE") {
    value = media_text(ctx, node);
  } else if (n.pointer) {
    value = pointer_words(ctx, node);
  } else {
    value = one_line(n.value);
  }
  std::string subs;
  for (uint32_t c = n.first_child; c != 0; c = tree[c].next) {
    if (left_out_tag(ctx, c)) continue;
    if (n.tag == "OBJE" || n.tag == "SOUR" || n.tag == "NOTE") break;  // read whole above
    std::string d = detail_text(ctx, c);
    if (d.empty()) continue;
    if (!subs.empty()) subs += ", ";
    subs += d;
  }
  std::string text = label;
  if (!value.empty()) text += " " + value;
  if (!subs.empty()) text += " (" + subs + ")";
  return text;
}

std::string citation_text(FactContext* ctx, uint32_t node, std::vector<std::string>* extra, const std::string& label) {
  const GedcomTree& tree = *ctx->tree;
  std::string text;
  if (tree[node].pointer) {
    auto it = ctx->records->by_xref.find(tree[node].value);
    if (it == ctx->records->by_xref.end()) {
      text = std::string(tree[node].value) + " (not in the file)";
    } else {
      uint32_t s = it->second;
      bool first_time = ctx->cited->insert(s).second;
      std::string title, author, publication;
      for (uint32_t c = tree[s].first_child; c != 0; c = tree[c].next) {
        std::string_view tag = tree[c].tag;
        if (tag == "TITL" && title.empty()) {
          title = one_line(tree[c].value);
        } else if (tag == "ABBR" && title.empty()) {
          title = one_line(tree[c].value);
        } else if (tag == "AUTH" && author.empty()) {
          author = one_line(tree[c].value);
        } else if (tag == "PUBL" && publication.empty()) {
          publication = one_line(tree[c].value);
        } else if (first_time && tag != "ABBR" && !left_out_tag(ctx, c)) {
          log_datum(ctx->log, kLogUnusedData, tree[c].line, record_label(tree, s),
                    std::string(tag) + " " + std::string(tree[c].value) +
                        " of a source: left out (the citations give its title, author and publication)");
          // What it points to is accounted for by this line.
          auto pointed = ctx->records->by_xref.find(tree[c].value);
          if (tree[c].pointer && pointed != ctx->records->by_xref.end()) ctx->cited->insert(pointed->second);
        }
      }
      text = title.empty() ? std::string(tree[node].value) : title;
      if (!author.empty()) text += ", " + author;
      if (!publication.empty()) text += ", " + publication;
    }
  } else {
    text = one_line(tree[node].value);
  }
  for (uint32_t c = tree[node].first_child; c != 0; c = tree[c].next) {
    std::string_view tag = tree[c].tag;
    if (left_out_tag(ctx, c)) continue;
    if (tag == "PAGE") {
      std::string page = one_line(tree[c].value);
      bool worded = !page.empty() && (page[0] == 'p' || page[0] == 'P');
      text += worded ? ", " + page : ", page " + page;
    } else if (tag == "NOTE" || tag == "SNOTE") {
      extra->push_back(label + (label.empty() ? "Source note: " : ", source note: ") + note_text(ctx, c));
    } else if (tag == "OBJE") {
      extra->push_back(label + (label.empty() ? "Source media: " : ", source media: ") + media_text(ctx, c));
    } else {
      text += ", " + detail_text(ctx, c);
    }
  }
  return text;
}

std::string pointer_words(FactContext* ctx, uint32_t node) {
  const GedcomTree& tree = *ctx->tree;
  auto it = ctx->records->by_xref.find(tree[node].value);
  if (it == ctx->records->by_xref.end()) {
    log_datum(ctx->log, kLogBrokenLink, tree[node].line, ctx->record,
              std::string(tree[node].tag) + " " + std::string(tree[node].value) +
                  " leads to a record the file does not hold");
    return std::string(tree[node].value) + " (not in the file)";
  }
  uint32_t r = it->second;
  std::string_view kind = tree[r].tag;
  if (kind == "INDI") {
    auto p = ctx->links->person_at.find(r);
    std::string name = display_name(tree, r);
    if (p == ctx->links->person_at.end()) return name.empty() ? std::string(tree[r].xref) : name;
    return (name.empty() ? "" : name + ", ") + "Rin " + std::to_string(ctx->links->persons[p->second].rin);
  }
  if (kind == "FAM") {
    auto f = ctx->links->family_at.find(r);
    if (f == ctx->links->family_at.end()) return "a family not imported";
    return "family Mrin " + std::to_string(ctx->links->families[f->second].mrin);
  }
  if (kind == "NOTE" || kind == "SNOTE") return one_line(note_text(ctx, node));
  if (kind == "SUBM") return "a submitter";
  ctx->cited->insert(r);
  uint32_t name = gedcom_child(tree, r, "NAME");
  if (name == 0) name = gedcom_child(tree, r, "TITL");
  return name != 0 ? one_line(tree[name].value) : std::string(tree[r].xref);
}

}  // namespace

std::string tag_label(std::string_view tag) {
  for (const Label& l : kLabels) {
    if (tag == l.tag) return l.words;
  }
  return std::string(tag);
}

bool left_out_tag(FactContext* ctx, uint32_t node) {
  std::string_view tag = (*ctx->tree)[node].tag;
  if (tag == "CHAN" || tag == "CREA" || tag == "_TIMESTAMP") {
    log_count(ctx->log, kLogChangeDate);
    return true;
  }
  for (const char* id : kRecordIdTags) {
    if (tag == id) {
      log_count(ctx->log, kLogRecordId);
      return true;
    }
  }
  return tag == "CONT" || tag == "CONC";
}

std::string note_text(FactContext* ctx, uint32_t node) {
  const GedcomTree& tree = *ctx->tree;
  if (!tree[node].pointer) return std::string(tree[node].value);
  auto it = ctx->records->by_xref.find(tree[node].value);
  if (it == ctx->records->by_xref.end()) {
    log_datum(ctx->log, kLogBrokenLink, tree[node].line, ctx->record,
              "NOTE " + std::string(tree[node].value) + " leads to a record the file does not hold");
    return "";
  }
  ctx->cited->insert(it->second);
  return std::string(tree[it->second].value);
}

std::string date_in_words(std::string_view value) {
  ImportedDate d = import_date(value);
  return d.whole ? squeeze_blanks(value) : d.words;
}

std::vector<std::string> name_forms(const GedcomTree& tree, uint32_t indi) {
  std::vector<std::string> forms;
  std::string shown = display_name(tree, indi);
  if (!shown.empty()) forms.push_back(shown);
  uint32_t n = gedcom_child(tree, indi, "NAME");
  if (n == 0) return forms;
  uint32_t g = gedcom_child(tree, n, "GIVN"), s = gedcom_child(tree, n, "SURN"), x = gedcom_child(tree, n, "NSFX");
  std::string given = g ? squeeze_blanks(tree[g].value) : "", surname = s ? squeeze_blanks(tree[s].value) : "";
  std::string plain = squeeze_blanks(given + " " + surname);
  if (!plain.empty()) forms.push_back(plain);
  // Gramps' own order in the descriptions it makes up: "Boucher, William".
  if (!surname.empty() && !given.empty()) forms.push_back(surname + ", " + given);
  if (x != 0 && !plain.empty()) forms.push_back(plain + ", " + squeeze_blanks(tree[x].value));
  return forms;
}

std::vector<std::string> fact_lines(FactContext* ctx, uint32_t node, const std::string& label, unsigned stored,
                                    const std::vector<uint32_t>& skip) {
  const GedcomTree& tree = *ctx->tree;
  const GedcomNode& n = tree[node];
  std::vector<std::string> extra;
  std::string type, parts;
  auto add = [&parts](const std::string& part) {
    if (part.empty()) return;
    if (!parts.empty()) parts += ", ";
    parts += part;
  };
  bool has_date_or_place = false;
  for (uint32_t c = n.first_child; c != 0; c = tree[c].next) {
    const std::string_view tag = tree[c].tag;
    has_date_or_place = has_date_or_place || tag == "DATE" || tag == "PLAC";
  }
  std::string value;
  if (n.tag == "NOTE" || n.tag == "SNOTE") {
    value = note_text(ctx, node);
  } else if (n.tag == "OBJE") {
    value = media_text(ctx, node);
  } else if (n.tag == "SOUR") {
    value = citation_text(ctx, node, &extra, "");
  } else if (stored & kFactValueStored) {
    value.clear();
  } else if (n.pointer) {
    value = pointer_words(ctx, node);
  } else {
    std::string text(n.value);
    if (n.tag == "NAME") text.erase(std::remove(text.begin(), text.end(), '/'), text.end());
    value = squeezed(text);
    if (value == "Y" || value == "y") value = has_date_or_place ? "" : "yes";
    if (!value.empty() && made_up(*ctx, label, value)) {
      log_count(ctx->log, kLogMadeUpDescription);
      value.clear();
    }
  }
  if (n.tag != "SOUR" && n.tag != "OBJE" && n.tag != "NOTE" && n.tag != "SNOTE") {
    for (uint32_t c = n.first_child; c != 0; c = tree[c].next) {
      const GedcomNode& d = tree[c];
      if (std::find(skip.begin(), skip.end(), c) != skip.end() || left_out_tag(ctx, c)) continue;
      if (d.tag == "TYPE") {
        if (made_up(*ctx, label, d.value)) {
          log_count(ctx->log, kLogMadeUpDescription);
        } else {
          type = squeezed(d.value);
        }
      } else if (d.tag == "DATE") {
        if (!(stored & kFactDateStored)) add(date_in_words(d.value));
        for (uint32_t e = d.first_child; e != 0; e = tree[e].next) {
          if (!left_out_tag(ctx, e)) add(detail_text(ctx, e));
        }
      } else if (d.tag == "PLAC") {
        if (!(stored & kFactPlaceStored)) add(one_line(d.value));
        for (uint32_t e = d.first_child; e != 0; e = tree[e].next) {
          if (!left_out_tag(ctx, e) && tree[e].tag != "FORM") add(detail_text(ctx, e));
        }
      } else if (d.tag == "NOTE" || d.tag == "SNOTE") {
        extra.push_back(label + ", note: " + note_text(ctx, c));
      } else if (d.tag == "SOUR") {
        std::vector<std::string> more;
        std::string cite = citation_text(ctx, c, &more, label);
        extra.push_back(label + ", source: " + cite);
        extra.insert(extra.end(), more.begin(), more.end());
      } else if (d.tag == "OBJE") {
        extra.push_back(label + ", media: " + media_text(ctx, c));
      } else if (d.tag == "ADDR") {
        std::string address = one_line(d.value);
        for (uint32_t e = d.first_child; e != 0; e = tree[e].next) {
          std::string part = one_line(tree[e].value);
          if (!part.empty() && address.find(part) == std::string::npos) address += (address.empty() ? "" : ", ") + part;
        }
        add("address " + address);
      } else {
        add(detail_text(ctx, c));
      }
    }
  }
  std::vector<std::string> lines;
  std::string head = label + (type.empty() ? "" : " (" + type + ")");
  std::string body = value;
  if (!parts.empty()) body += (body.empty() ? "" : ", ") + parts;
  if (!body.empty()) {
    lines.push_back(head + ": " + body);
  } else if (!type.empty() || (!(stored & kFactMapped) && extra.empty())) {
    lines.push_back(head);
  }
  for (const std::string& e : extra) lines.push_back(e);
  return lines;
}
