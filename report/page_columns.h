// The texts and columns of the printed report that a reader of the printer
// stream finds again (the PDF renderer's links, labels and outline): the
// report writes its pages with these, the renderer reads them back with them.
#ifndef GN_REPORT_PAGE_COLUMNS_H_
#define GN_REPORT_PAGE_COLUMNS_H_

#include <cstddef>

// Page heading, line 1: "Descendants of " right-aligned in 33 columns.
constexpr char kHeadingLabel[] = "Descendants of ";
constexpr size_t kHeadingLabelWidth = 33;

// Footer, line 66: "Page" right-aligned in 25 columns, a blank, the number.
constexpr char kFooterLabel[] = "Page";
constexpr size_t kFooterLabelWidth = 25;

// save_line's second line of a wrapped pair starts after 37 blanks.
constexpr size_t kWrapIndent = 37;

// A family's first parent line ends with ", page N" (the parents' family).
constexpr char kFatherLabel[] = "FATHER: ";
constexpr char kMotherLabel[] = "MOTHER: ";
constexpr char kParentsMrinLabel[] = "PARENTS' MRIN: ";
constexpr char kParentsPageLabel[] = ", page ";

// A child's spouse line: 73 characters; "MRIN: n" moved from column 63 to
// 56, and the page of the child's own family in columns 66..72.
constexpr char kSpouseLabel[] = "SPOUSE";
constexpr size_t kSpouseLineWidth = 73;
constexpr size_t kSpouseMrinFrom = 63;
constexpr size_t kSpouseMrinTo = 56;
constexpr size_t kSpouseMrinWidth = 10;
constexpr size_t kPageRefColumn = 66;
constexpr size_t kPageRefWidth = 7;

// Family block heading and spouse name lines.
constexpr char kFamilyMrinLabel[] = "          FAMILY MRIN: ";
constexpr char kHusbandLabel[] = "HUSBAND ";
constexpr char kWifeLabel[] = "WIFE ";
constexpr char kOtherMarriagesLabel[] = "has other marriages";
constexpr char kChildrenLabel[] = "CHILDREN";

// The family block's columns (from 0), each reached by padding with blanks
// (nothing when the line is that long already): the second part of an event
// line ("PLACE: ", and the heading's generation); a spouse's "has other
// marriages"; the first parent's "PARENTS' MRIN: "; a child's "other
// marriages" (the end of kOtherMarriagesLabel); a child's "DIVORCED".
constexpr size_t kPlaceColumn = 30;
constexpr size_t kSpouseOtherMarriagesColumn = 54;
constexpr size_t kParentsMrinColumn = 46;
constexpr size_t kChildOtherMarriagesColumn = 55;
constexpr size_t kChildDivorcedColumn = 64;

// Index pages: line 3 "NAME" in 49 columns, a blank, the column names;
// entry lines: name in 52 columns, then child page, parent page and rin in
// 6 columns each, and the mrin.
constexpr char kIndexNameHeading[] = "NAME";
constexpr char kIndexColumnsHeading[] = "CHILD PARENT RIN   MRIN";
constexpr size_t kIndexNameHeadingWidth = 49;
constexpr size_t kIndexNameWidth = 52;
constexpr size_t kIndexNumberWidth = 6;

#endif  // GN_REPORT_PAGE_COLUMNS_H_
