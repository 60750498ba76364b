// The one filter in front of the system's URL handler, and the app identifier check the store
// listing address is built behind.
#include "platform/outward_address.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/engine/log.h"
#include "platform/sim/android_sim.h"

namespace outward {
namespace {

struct AddressCase {
  const char* address;
  bool opens;
};

const AddressCase kAddresses[] = {
    {"https://store.example/app?id=com.example.game", true},
    {"http://example.com", true},
    {"HTTPS://EXAMPLE.COM/Path", true},
    {"https://example.com:8443/x#frag", true},
    {"https://sub-domain.example.co.uk/p", true},
    {"http://192.168.1.10/status", true},
    {"https://[2001:db8::1]:443/p", true},
    {"https://example.com?q=a@b", true},  // an '@' after the host is part of the query
    {"", false},
    {"example.com", false},
    {"/relative/path", false},
    {"ftp://example.com/file", false},
    {"file:///data/data/app/secret.xml", false},
    {"FILE:///etc/passwd", false},
    {"javascript:alert(1)", false},
    {"intent://scan/#Intent;scheme=zxing;end", false},
    {"market://details?id=com.example", false},
    {"content://contacts/people", false},
    {"https://", false},
    {"https:///path-without-host", false},
    {"http:/example.com", false},
    {"https://exa mple.com", false},
    {"https://example.com/\nSet-Cookie", false},
    {"https://example.com/\r\nX: y", false},
    {" https://example.com", false},
    {"https://trusted.example@evil.example/", false},
    {"https://example.com@evil.example/p", false},
    {"https://user:pass@example.com/", false},
    {"https://example.com\\@evil.example/", false},
    {"httpsx://example.com", false},
    {"https://-bad.example/", false},
    {"https://bad-.example/", false},
    {"https://a..example/", false},
    {"https://.example.com/", false},
    {"https://example.com:/", false},
    {"https://example.com:0/", false},
    {"https://example.com:65536/", false},
    {"https://example.com:80x/", false},
    {"https://999.1.1.1/", false},
    {"https://1.2.3/", false},
    {"https://exa%6dple.com/", false},
    {"https://ex\xc3\xa4mple.com/", false},
    {"https://example.com/\x7f", false},
    {"https://[::1/", false},
};

class AddressFilter : public testing::TestWithParam<AddressCase> {
 protected:
  void SetUp() override {
    sim::ClearOpenedUrls();
    previous_ = engine::SetLogHook([this](engine::LogLevel, std::string_view channel, std::string_view message) {
      refusals_ += channel == "ui" && message.find("refused") != std::string_view::npos;
    });
  }
  void TearDown() override {
    engine::SetLogHook(previous_);
    sim::ClearOpenedUrls();
  }
  engine::LogHook previous_;
  int refusals_ = 0;
};

TEST_P(AddressFilter, OpensOnlyWebAddressesAndLogsTheRest) {
  const AddressCase& c = GetParam();
  EXPECT_EQ(IsWebAddress(c.address), c.opens);
  EXPECT_EQ(OpenWebAddress(c.address, "test", "ui"), c.opens);
  EXPECT_EQ(sim::OpenedUrls(), c.opens ? std::vector<std::string>{c.address} : std::vector<std::string>{});
  EXPECT_EQ(refusals_, c.opens ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Addresses, AddressFilter, testing::ValuesIn(kAddresses));

TEST(AddressFilterLimits, LongAddressesStopAtTwoKilobytes) {
  const std::string head = "https://example.com/";
  EXPECT_TRUE(IsWebAddress(head + std::string(2048 - head.size(), 'a')));
  EXPECT_FALSE(IsWebAddress(head + std::string(2049 - head.size(), 'a')));
  EXPECT_FALSE(IsWebAddress("https://" + std::string(250, 'a') + ".com/")) << "a host name is at most 253 bytes";
  EXPECT_FALSE(IsWebAddress("https://" + std::string(64, 'a') + ".com/")) << "a label is at most 63 bytes";
  EXPECT_TRUE(IsWebAddress("https://" + std::string(63, 'a') + ".com/"));
}

TEST(AppIdentifier, HasThePackageNameForm) {
  const struct {
    const char* id;
    bool ok;
  } cases[] = {
      {"com.example.donutrunner", true},
      {"com.Example.game_2", true},
      {"a.b", true},
      {"", false},
      {"donutrunner", false},
      {"com.example.", false},
      {".com.example", false},
      {"com..example", false},
      {"com.1example", false},
      {"com._example", false},
      {"com.example\r\nX-Injected: 1", false},
      {"com.example\n", false},
      {"com.example@evil.example", false},
      {"com.example/../../x", false},
      {"com.example&id=other", false},
      {"com.example#frag", false},
      {"com.ex ample", false},
      {"com.ex\xc3\xa4mple", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsAppIdentifier(c.id), c.ok) << Printable(c.id);
}

TEST(PrintableText, ShowsControlAndNonAsciiBytesAsQuestionMarks) {
  EXPECT_EQ(Printable("a\r\nb\x7f\xc3"), "a??b??");
  EXPECT_EQ(Printable(std::string(300, 'x')).size(), 200u);
}

}  // namespace
}  // namespace outward
