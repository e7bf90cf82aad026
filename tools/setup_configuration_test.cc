// What gnsetup writes: each configuration byte for byte as the example in
// docs/ for the same choices (the labels, the printer strings), the short
// label for a long folder, and which editor commands need the wrapper.
#include "tools/setup_configuration.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/whole_file.h"

namespace {

std::string example(const std::string& name, const std::string& from, const std::string& to,
                    const std::string& from2 = "", const std::string& to2 = "") {
  std::string text = read_whole_file(std::string(GN_SOURCE_DIR) + "/docs/" + name);
  for (const auto& swap : {std::make_pair(from, to), std::make_pair(from2, to2)}) {
    if (swap.first.empty()) continue;
    for (size_t at = text.find(swap.first); at != std::string::npos; at = text.find(swap.first, at))
      text.replace(at, swap.first.size(), swap.second);
  }
  return text;
}

TEST(SetupConfiguration, EachPrinterAsTheExampleForIt) {
  SetupChoices c;
  c.data_dir = "/home/ann/family";
  c.page_dir = "/home/ann/gn/pages";
  EXPECT_EQ(trees_configuration(c), example("GN_TREES.CFG.screen", "@HOME@", "/home/ann"));
  struct Case {
    const char* name;
    const char* doc;
  } cases[] = {{"escp", "GN_TREES.CFG.escp"}, {"ESC/P", "GN_TREES.CFG.escp"}, {"PCL", "GN_TREES.CFG.pcl"}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    ASSERT_TRUE(setup_printer_named(k.name, &c.printer));
    EXPECT_EQ(trees_configuration(c),
              example(k.doc, "@SAMPLE@", "/home/ann/family", "@PAGES@", "/home/ann/gn/pages"));
  }
  SetupPrinter p;
  EXPECT_FALSE(setup_printer_named("laser", &p));
  c.notes = false;
  EXPECT_NE(trees_configuration(c).find("\nPrint notes (Y/N): N\n"), std::string::npos);
}

TEST(SetupConfiguration, TheEditorsConfigurationAsTheExample) {
  SetupChoices c;
  c.data_dir = "/home/ann/family";
  c.gnvfy_dir = "/home/ann/gn";
  c.edit_dir = "/home/ann/gn/edit";
  EXPECT_EQ(memos_configuration(c, "vi NOTES.TXT"), example("GNMEMOS.CFG.example", "@HOME@", "/home/ann"));
}

TEST(SetupConfiguration, ALongFolderTakesTheShortLabelWithinTheLineLimit) {
  SetupChoices c;
  c.page_dir = "/p";
  for (size_t length : {67u, 68u, 76u, 77u}) {
    SCOPED_TRACE(length);
    c.data_dir = "/" + std::string(length - 1, 'd');
    std::string text = trees_configuration(c);
    size_t at = text.find("Data");
    std::string line = text.substr(at, text.find('\n', at) - at);
    EXPECT_EQ(line, (length <= 67 ? "Data directory: " : "Data: ") + c.data_dir);
    EXPECT_LE(line.size(), 83u);
  }
  c.data_dir = "/" + std::string(77, 'd');  // 78: one more than "Data: " leaves
  EXPECT_EQ(trees_configuration(c), "");
  // The longest folder gnsetup takes fits either line.
  c.data_dir = c.page_dir = "/" + std::string(kSetupLongestFolder - 1, 'd');
  EXPECT_NE(trees_configuration(c), "");
}

TEST(SetupConfiguration, OnlyAPlainProgramWordGoesOnLine11Unwrapped) {
  struct Case {
    const char* editor;
    bool wrapped;
  } cases[] = {
      {"vi", false},          {"vim", false},           {"/usr/bin/nano", false}, {"emacs-nox", false},
      {"vim -u NONE", true},  {"code --wait", true},    {"~/bin/edit", true},     {"$HOME/bin/e", true},
      {"'my editor'", true},  {"ed\tNOTES", true},
  };
  for (const Case& k : cases) EXPECT_EQ(editor_needs_wrapper(k.editor), k.wrapped) << k.editor;
  EXPECT_EQ(editor_wrapper_script("vim -u NONE").substr(0, 10), "#!/bin/sh\n");
  std::string script = editor_wrapper_script("vim -u NONE");
  EXPECT_EQ(script.substr(script.rfind('\n', script.size() - 2) + 1), "exec vim -u NONE \"$@\"\n");
}

}  // namespace
