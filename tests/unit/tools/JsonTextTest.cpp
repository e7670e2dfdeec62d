#include <gtest/gtest.h>

#include "tools/lib/JsonText.h"

namespace {

TEST(JsonText, AnyFileNameBecomesAValidJsonString) {
  struct Case {
    std::string text, json;
  };
  const Case cases[] = {
      {"a.flc", "\"a.flc\""},
      {"say \"hi\"\\", "\"say \\\"hi\\\"\\\\\""},
      {"tab\there\n", "\"tab\\u0009here\\u000a\""},
      {"caf\xC3\xA9.flc", "\"caf\xC3\xA9.flc\""},  // UTF-8 kept
      {"caf\xE9.flc", "\"caf\\u00e9.flc\""},       // a Latin-1 byte
      {"cut\xE2\x82", "\"cut\\u00e2\\u0082\""},    // a sequence cut short
  };
  for (const Case& c : cases) EXPECT_EQ(tools::jsonString(c.text), c.json) << c.text;
}

}  // namespace
