// The real Windows registry, through the same TRegistry the main window uses.
// Every test works in a key of its own under HKCU\Software\LumoraTests and
// removes it afterwards.
#ifdef _WIN32

#include "settings/win_registry_backend.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "error_of.h"
#include "save_rule_cases.h"
#include "settings/registry.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace lumora {
namespace {

// TearDown deletes this whole tree, not just one test's key, so two of these tests must not run at
// the same time.
const wchar_t kTestRoot[] = L"Software\\LumoraTests";

// Turns each char into one wchar_t, which is right for ASCII only. Names with other letters are
// spelled out as wide literals where a test needs them.
std::wstring Widen(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

// Gives each test a path made from its own name, but leaves opening the key to the test, since
// some must first plant values or change permissions. RawKey and Plant reach the registry without
// the backend, so they can set up and check what TRegistry itself could not.
class WinRegistryBackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path = std::string("Software\\LumoraTests\\") +
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // Clears what a run that ended before TearDown left behind. The result is ignored because the
    // key is normally absent.
    RegDeleteTreeW(HKEY_CURRENT_USER, Widen(path).c_str());
  }
  void TearDown() override {
    // The owner may always rewrite the permissions: open the key up again so
    // that it can be removed.
    HKEY owner = nullptr;
    // Asks for WRITE_DAC alone, which the owner is granted even when the list allows nobody
    // anything. After the save rule test the key is already gone, so the open fails and the block
    // is skipped.
    if (RegOpenKeyExW(HKEY_CURRENT_USER, Widen(path).c_str(), 0, WRITE_DAC, &owner) ==
        ERROR_SUCCESS) {
      SECURITY_DESCRIPTOR open;
      InitializeSecurityDescriptor(&open, SECURITY_DESCRIPTOR_REVISION);
      // A DACL that is present but null gives everyone full access, unlike an empty one, which
      // gives none.
      SetSecurityDescriptorDacl(&open, TRUE, nullptr, FALSE);
      RegSetKeySecurity(owner, DACL_SECURITY_INFORMATION, &open);
      RegCloseKey(owner);
    }
    RegDeleteTreeW(HKEY_CURRENT_USER, kTestRoot);
  }

  // Replaces the permissions of the test's key: everyone gets access, and
  // nothing more (0: no access at all).
  void AllowEveryone(REGSAM access) {
    SECURITY_DESCRIPTOR sd;
    ASSERT_TRUE(InitializeSecurityDescriptor(&sd, SECURITY_DESCRIPTOR_REVISION));
    SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
    PSID everyone = nullptr;
    ASSERT_TRUE(
        AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &everyone));
    // Room for the list and its one entry: 8 bytes of header, 8 of entry and mask, and 12 for a
    // SID with one subauthority make 28. The ACL functions need DWORD alignment.
    alignas(DWORD) BYTE aclBuffer[256];
    ACL* acl = reinterpret_cast<ACL*>(aclBuffer);
    ASSERT_TRUE(InitializeAcl(acl, sizeof aclBuffer, ACL_REVISION));
    // With 0 the list stays empty, and an empty list denies every access.
    if (access != 0) {
      ASSERT_TRUE(AddAccessAllowedAce(acl, ACL_REVISION, access, everyone));
    }
    // The entry holds its own copy of the SID, so it can be freed before the list is applied.
    FreeSid(everyone);
    ASSERT_TRUE(SetSecurityDescriptorDacl(&sd, TRUE, acl, FALSE));
    // Opened while the old permissions still hold. Afterwards a new open with KEY_ALL_ACCESS is
    // denied, so a test must call Plant before AllowEveryone.
    HKEY raw = RawKey();
    ASSERT_EQ(RegSetKeySecurity(raw, DACL_SECURITY_INFORMATION, &sd), ERROR_SUCCESS);
    RegCloseKey(raw);
  }

  // Opens the test's key directly, bypassing the backend.
  HKEY RawKey() {
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, Widen(path).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    return key;
  }
  // Stores any type with any bytes, even a pair that does not fit together. The size is in bytes,
  // so a string's includes its terminator.
  void Plant(const std::string& name, DWORD type, const void* data, DWORD size) {
    HKEY key = RawKey();
    ASSERT_EQ(
        RegSetValueExW(key, Widen(name).c_str(), 0, type, static_cast<const BYTE*>(data), size),
        ERROR_SUCCESS);
    RegCloseKey(key);
  }

  std::string path;
  WinRegistryBackend backend;
  TRegistry reg{backend};
};

TEST_F(WinRegistryBackendTest, OpensOnlyExistingKeysUnlessAskedToCreate) {
  EXPECT_FALSE(reg.OpenKey(path, false));
  ASSERT_TRUE(reg.OpenKey(path, true));
  EXPECT_FALSE(reg.ValueExists("num"));
  EXPECT_EQ(ErrorOf([&] { reg.ReadInteger("num"); }), "Failed to get data for 'num'");
  // Closed first, so that the next open has to find the key in the registry rather than rely on
  // the one still open.
  reg.CloseKey();
  EXPECT_TRUE(reg.OpenKey(path, false)) << "the key now exists";
}

TEST_F(WinRegistryBackendTest, DWordsRoundTripAsStoredBits) {
  ASSERT_TRUE(reg.OpenKey(path, true));
  // The bits are the two's complement form: -7 is 2^32 - 7, or 0xFFFFFFF9.
  const struct {
    std::int32_t value;
    std::uint32_t bits;
  } cases[] = {{0, 0u},
               {320, 320u},
               {-1, 0xFFFFFFFFu},
               {-7, 0xFFFFFFF9u},
               {INT32_MIN, 0x80000000u},
               {INT32_MAX, 0x7FFFFFFFu}};
  // A second handle shows what was really stored. Reading back through reg alone would miss a
  // conversion that is wrong in the same way both ways.
  HKEY raw = RawKey();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    reg.WriteInteger("int", c.value);
    EXPECT_EQ(reg.GetDataType("int"), RegValueType::DWord);
    EXPECT_EQ(reg.ReadInteger("int"), c.value);
    // Set anew on each pass, because the query overwrites size with the number of bytes it found.
    DWORD type = 0, data = 0, size = sizeof data;
    ASSERT_EQ(RegQueryValueExW(raw, L"int", nullptr, &type, reinterpret_cast<BYTE*>(&data), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(size, 4u);
    EXPECT_EQ(data, c.bits);
  }
  RegCloseKey(raw);
  // The loop's last row left INT32_MAX under the lower-case name.
  EXPECT_EQ(reg.ReadInteger("INT"), INT32_MAX) << "names ignore case";
}

TEST_F(WinRegistryBackendTest, ValueOfAnotherTypeFailsTheRead) {
  const wchar_t text[] = L"12";
  const std::uint64_t qword = 12;
  const std::uint8_t bytes[] = {12, 0, 0, 0};
  const DWORD big = 12;
  // Each row holds 12 in some form, and the binary one has the very bytes of a little-endian DWORD
  // 12. Only the type can therefore make the read fail.
  const struct {
    DWORD type;
    const void* data;
    DWORD size;
    RegValueType seen;
  } cases[] = {
      {REG_SZ, text, sizeof text, RegValueType::String},
      {REG_EXPAND_SZ, text, sizeof text, RegValueType::String},
      {REG_BINARY, bytes, sizeof bytes, RegValueType::Binary},
      {REG_QWORD, &qword, sizeof qword, RegValueType::Other},
      {REG_DWORD_BIG_ENDIAN, &big, sizeof big, RegValueType::Other},
  };
  ASSERT_TRUE(reg.OpenKey(path, true));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    Plant("num", c.type, c.data, c.size);
    EXPECT_TRUE(reg.ValueExists("num"));
    EXPECT_EQ(reg.GetDataType("num"), c.seen);
    EXPECT_EQ(ErrorOf([&] { reg.ReadInteger("num"); }), "Invalid data type for 'num'");
  }
}

TEST_F(WinRegistryBackendTest, DWordOfTheWrongLengthCannotBeRead) {
  const std::uint8_t two[] = {1, 2};
  // The type is right but there are two bytes instead of four, so the read fails as missing data
  // and not as a wrong type.
  Plant("num", REG_DWORD, two, sizeof two);
  ASSERT_TRUE(reg.OpenKey(path, false));
  EXPECT_EQ(ErrorOf([&] { reg.ReadInteger("num"); }), "Failed to get data for 'num'");
}

TEST_F(WinRegistryBackendTest, KeyThatDeniesWritingIsReadButRefusesEveryWrite) {
  const DWORD stored = 12;
  Plant("num", REG_DWORD, &stored, sizeof stored);
  AllowEveryone(KEY_READ);
  // The open has to succeed although creating was allowed and writing is denied, which it could
  // not if it insisted on write access.
  ASSERT_TRUE(reg.OpenKey(path, true));
  EXPECT_EQ(reg.ReadInteger("num"), 12);
  EXPECT_EQ(ErrorOf([&] { reg.WriteInteger("int", 5); }), "Failed to set data for 'int'");
  EXPECT_FALSE(reg.ValueExists("int"));
  // A value that already exists is refused like a new one, and the read below shows that it kept
  // its 12.
  EXPECT_EQ(ErrorOf([&] { reg.WriteInteger("num", 5); }), "Failed to set data for 'num'");
  EXPECT_EQ(reg.ReadInteger("num"), 12);
}

TEST_F(WinRegistryBackendTest, KeyThatCannotBeOpenedHasNoValuesAndRefusesEveryWrite) {
  const DWORD stored = 12;
  Plant("num", REG_DWORD, &stored, sizeof stored);
  AllowEveryone(0);
  // Even with creating allowed the open fails, since the key exists and grants nothing. After that
  // reg acts as if no key were open: no values, and each write is refused.
  EXPECT_FALSE(reg.OpenKey(path, true));
  EXPECT_FALSE(reg.ValueExists("num"));
  EXPECT_EQ(ErrorOf([&] { reg.WriteInteger("int", 5); }), "Failed to set data for 'int'");
}

TEST_F(WinRegistryBackendTest, PathsAndNamesAreUtf8) {
  const std::string unicodePath = path + "\\K\xC3\xA4se";  // "Käse"
  ASSERT_TRUE(reg.OpenKey(unicodePath, true));
  // The literal is split because a hex escape takes every hex digit that follows, and the e would
  // become part of \x9F.
  reg.WriteInteger(
      "gr\xC3\xB6\xC3\x9F"
      "e",
      7);  // "größe"
  // Looks the key and the value up by their UTF-16 names, so a backend that widened byte by byte
  // would not be found here.
  HKEY raw = nullptr;
  ASSERT_EQ(
      RegOpenKeyExW(HKEY_CURRENT_USER, (Widen(path) + L"\\K\u00e4se").c_str(), 0, KEY_READ, &raw),
      ERROR_SUCCESS);
  DWORD data = 0, size = sizeof data;
  EXPECT_EQ(RegQueryValueExW(raw, L"gr\u00f6\u00dfe", nullptr, nullptr,
                             reinterpret_cast<BYTE*>(&data), &size),
            ERROR_SUCCESS);
  EXPECT_EQ(data, 7u);
  RegCloseKey(raw);
}

TEST_F(WinRegistryBackendTest, NamesThatAreNotUtf8AreRefused) {
  // The byte FF never occurs in UTF-8, and the C3 used below begins a two-byte sequence that is
  // then cut off.
  EXPECT_FALSE(reg.OpenKey(path + "\\K\xFF", true));
  ASSERT_TRUE(reg.OpenKey(path, true));
  EXPECT_EQ(ErrorOf([&] { reg.WriteInteger("n\xC3", 5); }), "Failed to set data for 'n\xC3'");
  EXPECT_FALSE(reg.ValueExists("n\xC3"));
  // Nor was the value written under the name with U+FFFD for the stray byte.
  EXPECT_FALSE(reg.ValueExists("n\xEF\xBF\xBD"));
}

// The real registry as the save rule's table uses it, in the test's key.
// The registry checks a key's permissions when it is opened, so that a key
// whose writes it refuses refuses them for the life of its handle: the
// table's refusals for a while are this wrapper's, around the real key, as
// the registry would refuse them (ERROR_ACCESS_DENIED).
class WinSaveRuleStore : public SaveRuleStore {
 public:
  // All rows share one path, so the key is deleted before and after each of them. A row that never
  // read the value then starts from an empty key.
  explicit WinSaveRuleStore(std::string testPath) : path_(std::move(testPath)) {
    RegDeleteTreeW(HKEY_CURRENT_USER, Widen(path_).c_str());
  }
  ~WinSaveRuleStore() override { RegDeleteTreeW(HKEY_CURRENT_USER, Widen(path_).c_str()); }

  RegistryBackend& Backend() override { return backend_; }
  // Uses a handle of its own, as another process would, and does not pass through backend_, so its
  // refusals never apply here.
  void Plant(SaveRuleCase::Theirs kind, std::int32_t value) override {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, Widen(path_).c_str(), 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const DWORD nine = 9;
    RegSetValueExW(key, L"num", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&nine), sizeof nine);
    switch (kind) {
      case SaveRuleCase::Theirs::Missing:
        // The result is ignored: in a fresh key there is no int to delete.
        RegDeleteValueW(key, L"int");
        break;
      case SaveRuleCase::Theirs::DWord: {
        const DWORD bits = static_cast<DWORD>(value);
        RegSetValueExW(key, L"int", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&bits),
                       sizeof bits);
        break;
      }
      case SaveRuleCase::Theirs::Text:
        RegSetValueExW(key, L"int", 0, REG_SZ, reinterpret_cast<const BYTE*>(L"text"),
                       sizeof L"text");
        break;
    }
    RegCloseKey(key);
  }
  // Gives nullopt for a missing key, a missing value or one that is not a DWORD. The planted text
  // is 10 bytes long and does not fit the 4-byte buffer, so its query already fails.
  std::optional<std::int32_t> Stored(const char* name) override {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, Widen(path_).c_str(), 0, KEY_READ, &key) !=
        ERROR_SUCCESS) {
      return std::nullopt;
    }
    DWORD type = 0, data = 0, size = sizeof data;
    const LSTATUS status = RegQueryValueExW(key, Widen(name).c_str(), nullptr, &type,
                                            reinterpret_cast<BYTE*>(&data), &size);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS || type != REG_DWORD) return std::nullopt;
    return static_cast<std::int32_t>(data);
  }
  void WithoutRoom(const std::function<void()>& f) override {
    // The flag is looked at on each write, not at the open, so the key the runner already holds
    // starts refusing at once and stops again afterwards.
    backend_.refusing = true;
    f();
    backend_.refusing = false;
  }

 private:
  // The test's key in place of the program's: TRegistry opens the key path
  // the table names, and this backend opens the test's own.
  struct Refusing : RegistryBackend {
    explicit Refusing(std::string keyPath) : path(std::move(keyPath)) {}
    std::string path;
    bool refusing = false;
    WinRegistryBackend real;
    // Ignores the path it is asked for and opens the test's key, which keeps the table away from
    // the program's real settings.
    std::unique_ptr<RegistryKey> OpenCurrentUserKey(const std::string&, bool create) override {
      std::unique_ptr<RegistryKey> key = real.OpenCurrentUserKey(path, create);
      // A failed open is passed on as null instead of being wrapped, so the caller still sees the
      // failure.
      if (!key) return nullptr;
      return std::make_unique<Key>(*this, std::move(key));
    }
    // Passes each call on to the real key, except that a write is refused while the owner's flag
    // is set.
    struct Key : RegistryKey {
      Key(Refusing& owner, std::unique_ptr<RegistryKey> inner)
          : owner_(owner), inner_(std::move(inner)) {}
      bool ValueExists(const std::string& name) override { return inner_->ValueExists(name); }
      RegValueType ValueType(const std::string& name) override { return inner_->ValueType(name); }
      std::int32_t ReadDWord(const std::string& name) override { return inner_->ReadDWord(name); }
      void WriteDWord(const std::string& name, std::int32_t value) override {
        if (owner_.refusing) {
          // Thrown before the real key is touched, so a refused save leaves the stored value as it
          // was.
          throw SaveError(name, {SaveRefusal::What::System, owner_.path, ERROR_ACCESS_DENIED,
                                 "Access denied."});
        }
        inner_->WriteDWord(name, value);
      }
      // A reference, so a key must not outlive its backend. The runner's TRegistry ends with
      // RunSaveRuleCase, before the store does.
      Refusing& owner_;
      std::unique_ptr<RegistryKey> inner_;
    };
  };

  std::string path_;
  // Initialised from path_, which must therefore stay declared above it.
  Refusing backend_{path_};
};

TEST_F(WinRegistryBackendTest, ASaveKeepsWhatAnotherProcessChangedUnlessThisOneChangedItToo) {
  for (const SaveRuleCase& c : kSaveRuleCases) {
    // A new store for each row, on the fixture's path. The fixture's own reg is never opened here,
    // so it holds no handle to a key that is deleted between rows.
    WinSaveRuleStore store(path);
    RunSaveRuleCase(c, store);
  }
}

}  // namespace
}  // namespace lumora

#endif  // _WIN32
