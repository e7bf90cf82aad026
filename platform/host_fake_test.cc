// The fake host that other tests build on: the screen model, the echo of a
// typed line, the printer and console captures, and the write fault plan
// with its two kinds of stop.
#include "platform/host_fake.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "platform/host.h"
#include "testing/host_fixture.h"

namespace {

class FakeTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    fake_install();
  }
  void TearDown() override {
    fake_uninstall();
    TempDirTest::TearDown();
  }
};

TEST_F(FakeTest, TheScreenModelPlacesTextLikeATerminal) {
  host_puts(kStdout, "first\nsecond\a");
  EXPECT_EQ(fake_screen_row(1), "first");
  EXPECT_EQ(fake_screen_row(2), "second");
  EXPECT_EQ(fake.bells, 1);
  EXPECT_EQ(fake.out, "first\nsecond\a");  // the stream as written

  host.move_cursor(kStderr, 3, 1);
  host_puts(kStderr, "X");
  EXPECT_EQ(fake_screen_row(1), "fiXst");
  host.clear_to_eol(kStderr);
  EXPECT_EQ(fake_screen_row(1), "fiX");
  host_puts(kStdout, "\rY");
  EXPECT_EQ(fake_screen_row(1), "YiX");
  EXPECT_EQ(fake.err, "X");

  host.clear_screen(kStdout);
  EXPECT_EQ(fake_screen_row(2), "");
  host_puts(kStdout, (std::string(80, '-') + "\nnext").c_str());  // full row, one LF
  EXPECT_EQ(fake_screen_row(2), "next");
  host_puts(kStdout, std::string(76, '.').c_str());
  host_puts(kStdout, "wrap");
  int column, row;
  host.cursor(&column, &row);
  EXPECT_EQ(column, 5);
  EXPECT_EQ(row, 3);
  EXPECT_EQ(fake_screen_row(3), "wrap");

  host.clear_screen(kStdout);
  for (int i = 1; i <= 26; ++i) host_printf(kStdout, "row %d\n", i);
  EXPECT_EQ(fake_screen_row(1), "row 3");  // scrolled twice
  EXPECT_EQ(fake_screen_row(24), "row 26");
  host.cursor(&column, &row);
  EXPECT_EQ(row, 25);

  // A row of its own below the text: the cursor moves, the streams (no
  // terminal) get nothing.
  host.clear_screen(kStdout);
  host.move_cursor(kStdout, 5, 9);
  host_puts(kStdout, "lower");
  host.move_cursor(kStdout, 5, 7);
  host_puts(kStdout, "upper");
  std::string out = fake.out;
  host.start_own_line(kStdout);
  host.cursor(&column, &row);
  EXPECT_EQ(column, 1);
  EXPECT_EQ(row, 10);
  host.start_own_line(kStdout);  // there already
  host.cursor(&column, &row);
  EXPECT_EQ(row, 10);
  EXPECT_EQ(fake.out, out);
}

TEST_F(FakeTest, KeysAndLinesComeFromTheScriptAndLinesAreEchoed) {
  fake.keys = "M4\r\n2";
  host_puts(kStdout, "Mrin? ");
  EXPECT_EQ(host.read_key(), 'M');
  std::string line;
  EXPECT_EQ(host.read_line(&line), kLineRead);
  EXPECT_EQ(line, "4");
  EXPECT_EQ(fake_screen_row(1), "Mrin? 4");
  int column, row;
  host.cursor(&column, &row);
  EXPECT_EQ(column, 1);
  EXPECT_EQ(row, 2);
  EXPECT_EQ(host.read_line(&line), kLineRead);
  EXPECT_EQ(line, "2");
  EXPECT_EQ(host.read_line(&line), kLineEndForGood);
  EXPECT_EQ(host.read_key(), kKeyEnd);
  EXPECT_EQ(fake.out, "Mrin? ");  // the echo is the terminal's, not the program's
}

TEST_F(FakeTest, DevicesBudgetCommandsAndDate) {
  EXPECT_TRUE(host.device_write(kDevicePrn, "p\n", 2));
  EXPECT_TRUE(host.device_write(kDeviceCon, "c\n", 2));
  EXPECT_TRUE(host.device_print_stored("s\r\n\n", 4));
  EXPECT_EQ(fake.prn, "p\r\ns\r\n\n");
  EXPECT_EQ(fake.con, "c\n");
  EXPECT_EQ(fake.out, "c\n");
  EXPECT_TRUE(host.device_close(kDevicePrn));
  fake.prn_fails = true;
  EXPECT_FALSE(host.device_print_stored("s", 1));
  EXPECT_FALSE(host.device_write(kDevicePrn, "p\n", 2));
  EXPECT_FALSE(host.device_close(kDevicePrn));
  EXPECT_NE(fake.err, "");

  fake.budget = 10;
  EXPECT_TRUE(host.budget_charge(10));
  EXPECT_FALSE(host.budget_charge(1));
  host.budget_release(4);
  EXPECT_EQ(host.budget_left(), 4u);

  write_file("a.set", "A");
  EXPECT_TRUE(host.run_command("WP.EXE NOTES.TXT", {"x"}));
  EXPECT_TRUE(host.run_command("copy a.set b.set", {}));
  EXPECT_TRUE(host.copy_file("a.set", "c.set"));
  EXPECT_TRUE(host.run_argv("lp", {"-t", "a b"}, nullptr));  // runs nothing
  ASSERT_EQ(fake.commands.size(), 4u);
  EXPECT_EQ(fake.commands[0].command, "WP.EXE NOTES.TXT");
  EXPECT_EQ(fake.commands[0].extra_args, std::vector<std::string>{"x"});
  EXPECT_EQ(fake.commands[2].command, "copy");
  EXPECT_EQ(fake.commands[3].program, "lp");
  EXPECT_EQ(fake.commands[3].extra_args, (std::vector<std::string>{"-t", "a b"}));
  EXPECT_EQ(read_whole_file(at("b.set")), "A");  // copies really copy
  EXPECT_EQ(read_whole_file(at("c.set")), "A");
  fake.on_command = [](const FakeCommand&) { return false; };
  EXPECT_FALSE(host.run_command("WP.EXE", {}));

  int y, m, d;
  host.today(&y, &m, &d);
  EXPECT_EQ(y * 10000 + m * 100 + d, 20261222);
  fake.program_path = "/opt/gn/GNMEMOS";
  EXPECT_EQ(host.program_path(), "/opt/gn/GNMEMOS");
}

TEST_F(FakeTest, WritesFailOrStopAtTheKthWrite) {
  struct Case {
    int fail_at, stop_at;
    size_t torn_bytes;
    std::string stored;  // after writes "11", "22", "33", "44"
    int written;         // writes that returned true
    bool stopped;
  } cases[] = {
      {0, 0, 0, "11223344", 4, false},
      {3, 0, 0, "1122", 2, false},
      {0, 2, 0, "1122", 1, true},
      {0, 3, 1, "11223", 2, true},  // a torn write keeps its first byte
      {0, 1, 5, "11", 0, true},
  };
  for (const Case& c : cases) {
    fake_install();
    fake.fail_at = c.fail_at;
    fake.stop_at = c.stop_at;
    fake.torn_bytes = c.torn_bytes;
    HostFile* f = host.open("DATA.BIN", kOpenCreate, kBinary);
    int written = 0;
    bool stopped = false;
    try {
      for (const char* w : {"11", "22", "33", "44"}) written += host.write(f, w, 2) ? 1 : 0;
    } catch (const FakeStop&) {
      stopped = true;
      // what came before the cut is in the file already, unclosed
      EXPECT_EQ(read_whole_file(at("DATA.BIN")), c.stored);
    }
    host.close(f);
    EXPECT_EQ(read_whole_file(at("DATA.BIN")), c.stored) << c.fail_at << c.stop_at;
    EXPECT_EQ(written, c.written);
    EXPECT_EQ(stopped, c.stopped);
  }
}

// A planned stop over one folder: a killed process leaves every write made;
// a lost disk cache leaves only what the syncs made durable, the names made
// and removed only once the folder was synced.
TEST_F(FakeTest, AStopLeavesWhatAKilledProcessOrALostDiskCacheWould) {
  using Folder = std::map<std::string, std::string>;  // name -> bytes
  struct Case {
    const char* what;
    int stop_at, stop_before_sync;
    bool cache_lost;
    Folder left;
  } cases[] = {
      {"killed after write 2", 2, 0, false, {{"OLD.DAT", "NEWER"}, {"GONE.DAT", "gone"}}},
      {"killed before the folder's sync", 0, 3, false,
       {{"OLD.DAT", "NEWER"}, {"NEW.DAT", "made"}, {"LOST.DAT", "lost"}}},
      {"cache lost after write 1", 1, 0, true, {{"OLD.DAT", "old"}, {"GONE.DAT", "gone"}}},
      {"cache lost before the first sync", 0, 1, true, {{"OLD.DAT", "old"}, {"GONE.DAT", "gone"}}},
      {"cache lost after write 2", 2, 0, true, {{"OLD.DAT", "new"}, {"GONE.DAT", "gone"}}},
      {"cache lost with a file made and synced, its folder not", 4, 0, true,
       {{"OLD.DAT", "new"}, {"GONE.DAT", "gone"}}},
      {"cache lost before the folder's sync", 0, 3, true, {{"OLD.DAT", "new"}, {"GONE.DAT", "gone"}}},
      {"cache lost after the folder's sync", 5, 0, true,
       {{"OLD.DAT", "new"}, {"NEW.DAT", "made"}, {"LOST.DAT", ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(at("d"));
    write_file("d/OLD.DAT", "old");
    write_file("d/GONE.DAT", "gone");
    fake_install();
    if (c.cache_lost) fake_model_disk(at("d"));
    fake.stop_at = c.stop_at;
    fake.stop_before_sync = c.stop_before_sync;
    HostFile *old_file = nullptr, *made = nullptr, *lost = nullptr;
    bool stopped = false;
    try {
      old_file = host.open("d/OLD.DAT", kOpenReadWrite, kBinary);
      host.write(old_file, "new", 3);    // write 1
      host.sync(old_file);               // sync 1
      host.seek(old_file, 0);
      host.write(old_file, "NEWER", 5);  // write 2
      made = host.open("d/NEW.DAT", kOpenCreate, kBinary);
      host.write(made, "made", 4);       // write 3
      host.sync(made);                   // sync 2
      lost = host.open("d/LOST.DAT", kOpenCreate, kBinary);
      host.write(lost, "lost", 4);       // write 4, never synced
      host.remove("d/GONE.DAT");
      host.sync_dir_of("d/NEW.DAT");     // sync 3
      host.seek(old_file, 0);
      host.write(old_file, "LAST", 4);   // write 5
    } catch (const FakeStop&) {
      stopped = true;
    }
    EXPECT_TRUE(stopped);
    // What the stop left is what a new process finds: closing writes nothing.
    for (HostFile* f : {old_file, made, lost}) {
      if (f != nullptr) host.close(f);
    }
    Folder left;
    for (const auto& e : std::filesystem::directory_iterator(at("d")))
      left[e.path().filename().string()] = read_whole_file(e.path().string());
    EXPECT_EQ(left, c.left);
  }
}

}  // namespace
