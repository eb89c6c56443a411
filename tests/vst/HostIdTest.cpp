/*
 * Checks three pieces of framework code with table-driven cases. It covers IdentifyHost's mapping
 * of a host's product text to a host id and how far into long text that search reaches. It also
 * checks the character layout of the TraceTimestamp string and OpcodeName's text for opcode 0.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>

#include "framework/core/Trace.h"
#include "framework/vst/HostId.h"

namespace {

// Matching ignores case ("CUBASE" still gives Cubase) and finds the keyword anywhere in the text.
// Empty, unmatched and null text all give kHostUnknown.
TEST(HostId, Keywords) {
  const struct {
    const char* product;
    int id;
  } cases[] = {
      {"Cubase 7", kHostCubase},
      {"CUBASE", kHostCubase},
      {"My Reaper Build", kHostReaper},
      {"Studio Live", kHostLive},
      {"Logic X", kHostLogic},
      {"Nuendo Live", kHostNuendo},
      {"Deliverance Studio", kHostLive},
      {"Adobe Audition", kHostAudition},
      {"SAWStudio", kHostSawStudio},
      {"Digital Performer", kHostDigital},
      {"", kHostUnknown},
      {"Unheard Of", kHostUnknown},
      {nullptr, kHostUnknown},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IdentifyHost(c.product), c.id) << (c.product ? c.product : "(null)");
  }
}

// "reaper" at offset 200 is found, but the same word at offset 900 is not, so only a leading part
// of the text is searched. The cut lies somewhere between 206 and 906 characters.
TEST(HostId, LongProductTextIsCutNotOverrun) {
  std::string text(1000, 'x');
  EXPECT_EQ(IdentifyHost(text.c_str()), kHostUnknown);
  text.replace(200, 6, "reaper");
  EXPECT_EQ(IdentifyHost(text.c_str()), kHostReaper);
  text = std::string(1000, 'x');
  text.replace(900, 6, "reaper");
  EXPECT_EQ(IdentifyHost(text.c_str()), kHostUnknown);
}

TEST(Trace, TimestampShape) {
  const std::string stamp = TraceTimestamp();
  ASSERT_GE(stamp.size(), 15u) << stamp;
  // Positions 8, 11 and 14 are left out because they hold the separators checked below. Every
  // character after position 14 must be an upper-case letter.
  for (size_t i : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 7u, 9u, 10u, 12u, 13u}) {
    EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(stamp[i]))) << stamp;
  }
  EXPECT_EQ(stamp[8], ' ');
  EXPECT_EQ(stamp[11], ':');
  EXPECT_EQ(stamp[14], ' ');
  for (size_t i = 15; i < stamp.size(); ++i) {
    EXPECT_TRUE(std::isupper(static_cast<unsigned char>(stamp[i]))) << stamp;
  }
  EXPECT_STREQ(OpcodeName(0), "");
}

}  // namespace
