// What the tools write, as processes: every output operand goes through the
// host layer's one writer, so a named pipe or a device node stays what it
// is, a file of the database being read is never written, a write that
// fails part-way leaves the old file whole, and a closed or full standard
// output is a failure. The pipes and device nodes are made in the test's own
// scratch folder; no test names a system device as a path to write to.
#include <gtest/gtest.h>

#include <algorithm>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "testing/scratch_folder.h"
#include "testing/special_files.h"
#include "testing/tool_run.h"
#include "testing/whole_file.h"

namespace {

namespace fs = std::filesystem;

// A folder with a small database (db), its description (desc.txt) and a
// printer stream (stream.prn) for gnpdf.
class ToolOutputs : public ::testing::Test {
 protected:
  void SetUp() override {
    ShellRun gen = run_in_folder(dir(), tool_path("gngen") + " --individuals 12 desc.txt");
    ASSERT_EQ(gen.status, 0) << gen.err;
    ShellRun built = run_in_folder(dir(), tool_path("gnbuild") + " desc.txt db");
    ASSERT_EQ(built.status, 0) << built.err;
    write_whole_file(at("stream.prn"), "\x1b@Hello from the report.\r\n\f");
  }
  const std::string& dir() const { return scratch_.path(); }
  std::string at(const std::string& name) const { return scratch_.at(name); }
  std::vector<std::string> entries() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir())) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  ScratchFolder scratch_{"tool_outputs"};
};

// Each tool's command that writes one file to DEST (a name in the folder).
struct OutputCommand {
  const char* tool;
  std::string args;  // DEST stands for the destination
};

std::vector<OutputCommand> output_commands() {
  std::vector<OutputCommand> commands = {
      {"gnged", "db -o DEST"},
      {"gngen", "--individuals 5 DEST"},
  };
#ifdef GN_WITH_GNPDF
  commands.push_back({"gnpdf", "-o DEST stream.prn"});
#endif
  return commands;
}

std::string with_destination(const OutputCommand& c, const std::string& dest) {
  std::string args = c.args;
  args.replace(args.find("DEST"), 4, dest);
  return tool_path(c.tool) + " " + args;
}

TEST_F(ToolOutputs, ANamedPipeIsWrittenInPlaceAndStaysAPipe) {
  for (const OutputCommand& c : output_commands()) {
    SCOPED_TRACE(c.tool);
    ShellRun file = run_in_folder(dir(), with_destination(c, "file.out"));
    ASSERT_EQ(file.status, 0) << file.err;
    ASSERT_TRUE(make_named_pipe(at("pipe")));
    // The reader drains the pipe into got.out while the tool writes.
    ShellRun r = run_in_folder(dir(), "cat pipe > got.out & " + with_destination(c, "pipe") +
                                         "; s=$?; wait; exit $s");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(is_named_pipe(at("pipe")));
    if (std::string(c.tool) == "gnpdf") {
      EXPECT_EQ(read_whole_file(at("got.out")).compare(0, 5, "%PDF-"), 0);
    } else {
      EXPECT_EQ(read_whole_file(at("got.out")), read_whole_file(at("file.out")));
    }
    fs::remove(at("pipe"));
  }
  // gnbuild's files are names of its own: a pipe there is refused, never
  // opened, and stays.
  fs::create_directory(at("out"));
  ASSERT_TRUE(make_named_pipe(at("out/INDIV2.DAT")));
  ShellRun built = run_in_folder(dir(), tool_path("gnbuild") + " desc.txt out");
  EXPECT_EQ(built.status, 1);
  EXPECT_NE(built.err.find("out/INDIV2.DAT is not a regular file; nothing was written."), std::string::npos)
      << built.err;
  EXPECT_TRUE(is_named_pipe(at("out/INDIV2.DAT")));
  EXPECT_FALSE(fs::exists(at("out/MARR2.DAT")));  // all four or none
}

TEST_F(ToolOutputs, ACharacterDeviceIsWrittenInPlaceAndStaysADevice) {
  if (!make_device_node(at("null"), kNullDeviceNode) || !make_device_node(at("full"), kFullDeviceNode)) {
    std::printf("skipped: device nodes need root\n");
    return;
  }
  for (const OutputCommand& c : output_commands()) {
    SCOPED_TRACE(c.tool);
    ShellRun to_null = run_in_folder(dir(), with_destination(c, "null"));
    EXPECT_EQ(to_null.status, 0) << to_null.err;
    ShellRun to_full = run_in_folder(dir(), with_destination(c, "full"));
    EXPECT_EQ(to_full.status, 1);
    EXPECT_NE(to_full.err.find("cannot write full: No space left on device"), std::string::npos) << to_full.err;
    EXPECT_TRUE(is_character_device(at("null")));
    EXPECT_TRUE(is_character_device(at("full")));
  }
  fs::create_directory(at("out"));
  ASSERT_TRUE(make_device_node(at("out/NOTES2.DAT"), kNullDeviceNode));
  EXPECT_EQ(run_in_folder(dir(), tool_path("gnbuild") + " desc.txt out").status, 1);
  EXPECT_TRUE(is_character_device(at("out/NOTES2.DAT")));
  EXPECT_FALSE(fs::exists(at("out/INDIV2.DAT")));
}

TEST_F(ToolOutputs, TheExportNeverWritesOntoTheDatabaseItReads) {
  std::vector<std::string> before;
  const char* const kFiles[] = {"INDIV2.DAT", "MARR2.DAT", "NAME2.DAT", "NOTES2.DAT"};
  for (const char* f : kFiles) before.push_back(read_whole_file(at("db/") + f));
  fs::create_directory(at("elsewhere"));
  for (const char* f : kFiles) {
    const std::string name = f;
    fs::create_symlink(at("db/" + name), at("elsewhere/link-" + name));
    for (const std::string& dest : {"db/" + name, "db/../db/" + name, "./db/" + name, "elsewhere/link-" + name}) {
      SCOPED_TRACE(dest);
      ShellRun r = run_in_folder(dir(), tool_path("gnged") + " db -o " + dest);
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.err, "gnged: " + dest + " is a file of the database in db; nothing was written.\n");
    }
  }
  // The journal, which is not there, under another case too.
  for (const std::string dest : {"db/NOTES2.JNL", "db/notes2.jnl"}) {
    EXPECT_EQ(run_in_folder(dir(), tool_path("gnged") + " db -o " + dest).status, 1);
    EXPECT_FALSE(fs::exists(at(dest)));
  }
  for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(read_whole_file(at("db/") + kFiles[i]), before[i]);
  EXPECT_EQ(std::distance(fs::directory_iterator(at("db")), fs::directory_iterator()), 4);
  // Beside the database: written as usual.
  EXPECT_EQ(run_in_folder(dir(), tool_path("gnged") + " db -o db/family.ged").status, 0);
}

// A file-size limit (its signal ignored, so the write fails with EFBIG)
// stops each output part-way onto an existing file: the file keeps its old
// contents whole and no temporary file is left.
TEST_F(ToolOutputs, AWriteThatFailsPartWayLeavesTheOldFileWhole) {
  for (const OutputCommand& c : output_commands()) {
    SCOPED_TRACE(c.tool);
    write_whole_file(at("old.out"), "the user's earlier file\n");
    std::vector<std::string> names = entries();
    ShellRun r = run_in_folder(dir(), "trap '' XFSZ; ulimit -f 1; " + with_destination(c, "old.out"));
    EXPECT_EQ(r.status, 1);
    // gnpdf finishes the PDF in its scratch files first, which meet the
    // limit before the output is touched: its failure names the drawing.
    if (std::string(c.tool) != "gnpdf") {
      EXPECT_NE(r.err.find("cannot write old.out: File too large; old.out is as it was."), std::string::npos)
          << r.err;
    }
    EXPECT_EQ(read_whole_file(at("old.out")), "the user's earlier file\n");
    EXPECT_EQ(entries(), names);
  }
}

TEST_F(ToolOutputs, AClosedOrFullStandardOutputIsAFailure) {
  struct Case {
    const char* tool;
    std::string run;     // a run whose output is standard output
    bool writes_stdout;  // else the run needs no standard output
  } cases[] = {
      {"gnbuild", "desc.txt built", false},
      {"gngen", "--individuals 5 -", true},
      {"gnshow", "db", true},
      {"gncheck", "db", true},
      {"gnged", "db", true},
      {"gnsetup", "", false},  // (its run asks questions: --help and --version only)
      {"gnbook", "", false},   // (its run writes a PDF: --help and --version only)
#ifdef GN_WITH_GNPDF
      {"gnpdf", "stream.prn", true},
#endif
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tool);
    const std::string tool = tool_path(c.tool);
    const std::string closed_text = std::string(c.tool) + ": standard output is closed\n";
    for (const char* asked : {" --help", " --version"}) {
      SCOPED_TRACE(asked);
      ShellRun closed = run_in_folder(dir(), tool + asked + " >&-");
      EXPECT_EQ(closed.status, 1);
      EXPECT_EQ(closed.err, closed_text);
      ShellRun full = run_in_folder(dir(), tool + asked + " >/dev/full");
      EXPECT_EQ(full.status, 1);
      EXPECT_NE(full.err.find(std::string(c.tool) + ": cannot write standard output: No space left on device"),
                std::string::npos)
          << full.err;
    }
    if (c.run.empty()) continue;
    ShellRun run_closed = run_in_folder(dir(), tool + " " + c.run + " >&-");
    if (c.writes_stdout) {
      EXPECT_EQ(run_closed.status, 1);
      EXPECT_NE(run_closed.err.find(closed_text), std::string::npos) << run_closed.err;
    } else {
      EXPECT_EQ(run_closed.status, 0) << run_closed.err;
    }
  }
  EXPECT_TRUE(fs::exists(at("built/INDIV2.DAT")));
}

}  // namespace
