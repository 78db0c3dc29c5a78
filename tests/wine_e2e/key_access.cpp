// Makes the program's settings key read-only for everyone, or open again:
// a registry that refuses every save, for the end-to-end tests under wine.
//
//   key_access read-only|open
//
// Exit status: 0 when done, 1 when the key's permissions could not be set,
// 2 on bad usage.

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstdio>
#include <cwchar>

namespace {

const wchar_t kKey[] = L"Software\\Velmoth";

// Everyone gets access, and nothing more; no access list at all opens the
// key to all.
bool SetAccess(HKEY key, REGSAM access) {
  SECURITY_DESCRIPTOR sd;
  if (!InitializeSecurityDescriptor(&sd, SECURITY_DESCRIPTOR_REVISION)) return false;
  if (access == 0) {
    return SetSecurityDescriptorDacl(&sd, TRUE, nullptr, FALSE) &&
           RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, &sd) == ERROR_SUCCESS;
  }
  SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
  PSID everyone = nullptr;
  if (!AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &everyone))
    return false;
  alignas(DWORD) BYTE buffer[256];
  ACL* acl = reinterpret_cast<ACL*>(buffer);
  const bool made = InitializeAcl(acl, sizeof buffer, ACL_REVISION) &&
                    AddAccessAllowedAce(acl, ACL_REVISION, access, everyone) &&
                    SetSecurityDescriptorDacl(&sd, TRUE, acl, FALSE);
  FreeSid(everyone);
  return made && RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, &sd) == ERROR_SUCCESS;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const bool readOnly = argc == 2 && std::wcscmp(argv[1], L"read-only") == 0;
  if (argc != 2 || (!readOnly && std::wcscmp(argv[1], L"open") != 0)) {
    std::fprintf(stderr, "usage: key_access read-only|open\n");
    return 2;
  }
  HKEY key = nullptr;
  // The owner may always rewrite the permissions.
  if (RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, WRITE_DAC, nullptr, &key, nullptr) !=
      ERROR_SUCCESS) {
    return 1;
  }
  const bool done = SetAccess(key, readOnly ? KEY_READ : 0);
  RegCloseKey(key);
  return done ? 0 : 1;
}
