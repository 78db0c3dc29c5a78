// The real Windows registry, through the same TRegistry the main window uses.
// Every test works in a key of its own under HKCU\Software\LumoraTests and
// removes it afterwards.
#ifdef _WIN32

#include "settings/win_registry_backend.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>

#include "error_of.h"
#include "settings/registry.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace lumora {
namespace {

// TearDown deletes this whole tree, so nothing worth keeping may live under it. SetUp spells the
// same path again and must stay in step.
const wchar_t kTestRoot[] = L"Software\\LumoraTests";

// Copies char by char without decoding UTF-8, so it is right for ASCII only. Tests with other
// characters write the wide form out as a literal.
std::wstring Widen(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

class WinRegistryBackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path = std::string("Software\\LumoraTests\\") +
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // Clears what a run that ended before TearDown may have left. The result is ignored because
    // normally there is no key to delete.
    RegDeleteTreeW(HKEY_CURRENT_USER, Widen(path).c_str());
  }
  void TearDown() override {
    // The owner may always rewrite the permissions: open the key up again so
    // that it can be removed.
    HKEY owner = nullptr;
    // Asks for WRITE_DAC alone: Windows grants that to the owner even when the permissions allow
    // nothing, while a request for more would fail after AllowEveryone(0).
    if (RegOpenKeyExW(HKEY_CURRENT_USER, Widen(path).c_str(), 0, WRITE_DAC, &owner) ==
        ERROR_SUCCESS) {
      SECURITY_DESCRIPTOR open;
      InitializeSecurityDescriptor(&open, SECURITY_DESCRIPTOR_REVISION);
      // A DACL that is present but null gives everyone full access, the opposite of the empty one
      // AllowEveryone(0) sets.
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
    // An ACL has to be DWORD aligned. The buffer is ample: an 8-byte header plus one 20-byte entry
    // for the everyone SID.
    alignas(DWORD) BYTE aclBuffer[256];
    ACL* acl = reinterpret_cast<ACL*>(aclBuffer);
    ASSERT_TRUE(InitializeAcl(acl, sizeof aclBuffer, ACL_REVISION));
    // For 0 the list stays empty, and a DACL that is present without entries denies everyone.
    if (access != 0) {
      ASSERT_TRUE(AddAccessAllowedAce(acl, ACL_REVISION, access, everyone));
    }
    // Can be freed already, because AddAccessAllowedAce copied the SID into the list. The
    // descriptor below, however, only points at acl, so aclBuffer must live until
    // RegSetKeySecurity returns.
    FreeSid(everyone);
    ASSERT_TRUE(SetSecurityDescriptorDacl(&sd, TRUE, acl, FALSE));
    // Needs full access itself, so RawKey and Plant must run before the permissions are narrowed.
    // Access is checked when a key is opened, so tests open reg only after this call.
    HKEY raw = RawKey();
    ASSERT_EQ(RegSetKeySecurity(raw, DACL_SECURITY_INFORMATION, &sd), ERROR_SUCCESS);
    RegCloseKey(raw);
  }

  // Opens the test's key directly, bypassing the backend.
  HKEY RawKey() {
    HKEY key = nullptr;
    // Opens the key or creates it if missing, so Plant also works before reg has opened anything.
    // EXPECT is used because ASSERT cannot return from a function with a result. The caller closes
    // the handle.
    EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, Widen(path).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    return key;
  }
  // Stores type and bytes exactly as given, which allows values WriteInteger would not produce,
  // such as a REG_DWORD of two bytes.
  void Plant(const std::string& name, DWORD type, const void* data, DWORD size) {
    HKEY key = RawKey();
    ASSERT_EQ(
        RegSetValueExW(key, Widen(name).c_str(), 0, type, static_cast<const BYTE*>(data), size),
        ERROR_SUCCESS);
    RegCloseKey(key);
  }

  std::string path;
  WinRegistryBackend backend;
  // Uses backend, so it must stay declared after it.
  TRegistry reg{backend};
};

TEST_F(WinRegistryBackendTest, OpensOnlyExistingKeysUnlessAskedToCreate) {
  EXPECT_FALSE(reg.OpenKey(path, false));
  ASSERT_TRUE(reg.OpenKey(path, true));
  EXPECT_FALSE(reg.ValueExists("num"));
  EXPECT_EQ(ErrorOf([&] { reg.ReadInteger("num"); }), "Failed to get data for 'num'");
  // Needed before the next open: path has no leading backslash, so with the key still open it
  // would be looked up below that key.
  reg.CloseKey();
  EXPECT_TRUE(reg.OpenKey(path, false)) << "the key now exists";
}

TEST_F(WinRegistryBackendTest, DWordsRoundTripAsStoredBits) {
  ASSERT_TRUE(reg.OpenKey(path, true));
  const struct {
    std::int32_t value;
    std::uint32_t bits;
  } cases[] = {{0, 0u},
               {320, 320u},
               {-1, 0xFFFFFFFFu},
               {-7, 0xFFFFFFF9u},
               {INT32_MIN, 0x80000000u},
               {INT32_MAX, 0x7FFFFFFFu}};
  HKEY raw = RawKey();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    reg.WriteInteger("int", c.value);
    EXPECT_EQ(reg.GetDataType("int"), RegValueType::DWord);
    EXPECT_EQ(reg.ReadInteger("int"), c.value);
    // size goes in as the room in data and comes back as the number of bytes stored, so it is set
    // afresh for each query.
    DWORD type = 0, data = 0, size = sizeof data;
    ASSERT_EQ(RegQueryValueExW(raw, L"int", nullptr, &type, reinterpret_cast<BYTE*>(&data), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(size, 4u);
    // Compared unsigned to pin the two's complement form: -7 is stored as 2^32 - 7, or 0xFFFFFFF9.
    EXPECT_EQ(data, c.bits);
  }
  RegCloseKey(raw);
  EXPECT_EQ(reg.ReadInteger("INT"), INT32_MAX) << "names ignore case";
}

TEST_F(WinRegistryBackendTest, ValueOfAnotherTypeFailsTheRead) {
  const wchar_t text[] = L"12";
  const std::uint64_t qword = 12;
  // The same four bytes a DWORD of 12 has on Windows, so only the type can make the read fail.
  const std::uint8_t bytes[] = {12, 0, 0, 0};
  const DWORD big = 12;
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
    // Replaces both type and data of the value left by the previous case.
    Plant("num", c.type, c.data, c.size);
    EXPECT_TRUE(reg.ValueExists("num"));
    EXPECT_EQ(reg.GetDataType("num"), c.seen);
    EXPECT_EQ(ErrorOf([&] { reg.ReadInteger("num"); }), "Invalid data type for 'num'");
  }
}

TEST_F(WinRegistryBackendTest, DWordOfTheWrongLengthCannotBeRead) {
  const std::uint8_t two[] = {1, 2};
  // The type is right but two of the four bytes are missing, so the read gets past the type and
  // fails on the data. Planting also creates the key, which is why the open below may pass false.
  Plant("num", REG_DWORD, two, sizeof two);
  ASSERT_TRUE(reg.OpenKey(path, false));
  EXPECT_EQ(ErrorOf([&] { reg.ReadInteger("num"); }), "Failed to get data for 'num'");
}

TEST_F(WinRegistryBackendTest, KeyThatDeniesWritingIsReadButRefusesEveryWrite) {
  const DWORD stored = 12;
  Plant("num", REG_DWORD, &stored, sizeof stored);
  AllowEveryone(KEY_READ);
  // Asking to create must still succeed on an existing key that grants only reading; the refusal
  // comes later, at each write.
  ASSERT_TRUE(reg.OpenKey(path, true));
  EXPECT_EQ(reg.ReadInteger("num"), 12);
  EXPECT_EQ(ErrorOf([&] { reg.WriteInteger("int", 5); }), "Failed to set data for 'int'");
  EXPECT_FALSE(reg.ValueExists("int"));
  // Changing an existing value is refused just as adding one is, and the read after it shows the
  // 12 untouched.
  EXPECT_EQ(ErrorOf([&] { reg.WriteInteger("num", 5); }), "Failed to set data for 'num'");
  EXPECT_EQ(reg.ReadInteger("num"), 12);
}

TEST_F(WinRegistryBackendTest, KeyThatCannotBeOpenedHasNoValuesAndRefusesEveryWrite) {
  const DWORD stored = 12;
  Plant("num", REG_DWORD, &stored, sizeof stored);
  AllowEveryone(0);
  EXPECT_FALSE(reg.OpenKey(path, true));
  // The 12 is in the registry, but with no key open it is not visible.
  EXPECT_FALSE(reg.ValueExists("num"));
  EXPECT_EQ(ErrorOf([&] { reg.WriteInteger("int", 5); }), "Failed to set data for 'int'");
}

TEST_F(WinRegistryBackendTest, PathsAndNamesAreUtf8) {
  const std::string unicodePath = path + "\\K\xC3\xA4se";  // "Käse"
  ASSERT_TRUE(reg.OpenKey(unicodePath, true));
  // The literal is split because a hex escape takes every hex digit that follows: joined, the
  // final e would become part of \x9F.
  reg.WriteInteger(
      "gr\xC3\xB6\xC3\x9F"
      "e",
      7);  // "größe"
  HKEY raw = nullptr;
  // Looks the key up by its UTF-16 name without the backend, so it is found only if the bytes C3
  // A4 were converted to the one character U+00E4.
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
  // The byte FF cannot occur in UTF-8, so the open fails even though creating is allowed.
  EXPECT_FALSE(reg.OpenKey(path + "\\K\xFF", true));
  ASSERT_TRUE(reg.OpenKey(path, true));
  // C3 starts a two-byte sequence that is never completed. The error message still carries the
  // name's original bytes.
  EXPECT_EQ(ErrorOf([&] { reg.WriteInteger("n\xC3", 5); }), "Failed to set data for 'n\xC3'");
  EXPECT_FALSE(reg.ValueExists("n\xC3"));
  // Nor was the value written under the name with U+FFFD for the stray byte.
  EXPECT_FALSE(reg.ValueExists("n\xEF\xBF\xBD"));
}

}  // namespace
}  // namespace lumora

#endif  // _WIN32
