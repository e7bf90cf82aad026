// GN_CHARSET and the locale: which character set a run speaks.
#include <gtest/gtest.h>

#include "platform/host.h"

namespace {

TEST(CharsetTest, TheSettingWinsAndTheLocaleDecidesWhenItIsUnset) {
  struct Case {
    const char* setting;  // null: unset
    const char* codeset;  // nl_langinfo(CODESET)
    HostCharset charset;
    bool bad;
  } cases[] = {
      {"cp437", "UTF-8", kCharsetCp437, false},
      {"CP437", "UTF-8", kCharsetCp437, false},
      {"utf-8", "ANSI_X3.4-1968", kCharsetUtf8, false},
      {"UTF-8", "ANSI_X3.4-1968", kCharsetUtf8, false},
      {"utf8", "ANSI_X3.4-1968", kCharsetUtf8, false},
      {"Utf8", "", kCharsetUtf8, false},
      {nullptr, "UTF-8", kCharsetUtf8, false},
      {nullptr, "utf8", kCharsetUtf8, false},
      {nullptr, "ANSI_X3.4-1968", kCharsetCp437, false},  // the "C" locale
      {nullptr, "ISO-8859-1", kCharsetCp437, false},
      {"", "UTF-8", kCharsetUtf8, false},  // empty: as unset
      {"latin1", "UTF-8", kCharsetCp437, true},
      {"utf-16", "UTF-8", kCharsetCp437, true},
      {"cp437 ", "UTF-8", kCharsetCp437, true},  // no trimming
      {"437", "UTF-8", kCharsetCp437, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.setting ? c.setting : "(unset)") + " / " + c.codeset);
    bool bad = !c.bad;
    EXPECT_EQ(charset_from_setting(c.setting, c.codeset, &bad), c.charset);
    EXPECT_EQ(bad, c.bad);
  }
}

}  // namespace
