; The setup program of Lumora for Windows, built by scripts/release.sh with
; NSIS (makensis). One program for 32-bit and 64-bit Windows: it installs the
; lumora.scr that matches the system into Program Files\Lumora, with the
; readme the Help/About window shows beside it, offers to make it the screen
; saver, and registers an uninstaller in Add/Remove Programs.
;
;   makensis -DVERSION=1.0 -DVI_VERSION=1.0.0.0 -DSTAGE=DIR -DICON=FILE \
;            -DLICENSE_FILE=FILE -DOUTFILE=FILE [-DTARGET=amd64-unicode] lumora.nsi
;
; STAGE holds x86\lumora.scr, x64\lumora.scr and lumora_readme.txt (the tree
; of the release zip). TARGET is for the tests on a machine that runs no
; 32-bit code: the release itself is the x86 program, which runs everywhere.
;
; The user's settings (HKCU\Software\Velmoth) are the program's: setup never
; writes them and the uninstaller keeps them.

!ifdef TARGET
  Target ${TARGET}
!endif
Unicode true
ManifestDPIAware true
RequestExecutionLevel admin
SetCompressor /SOLID lzma

!include MUI2.nsh
!include LogicLib.nsh
!include x64.nsh
!include FileFunc.nsh
!include Sections.nsh

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Lumora"
!define DESKTOP_KEY "Control Panel\Desktop"
!define PUBLISHER "The Lumora developers"

Name "Lumora"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES\Lumora"
BrandingText "Lumora ${VERSION}"

VIProductVersion "${VI_VERSION}"
VIFileVersion "${VI_VERSION}"
VIAddVersionKey "ProductName" "Lumora"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "Lumora setup"
VIAddVersionKey "CompanyName" "${PUBLISHER}"
VIAddVersionKey "LegalCopyright" "Copyright (c) 2026 ${PUBLISHER}, MIT licence"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_COMPONENTSPAGE_NODESC
!define MUI_FINISHPAGE_TEXT "Lumora ${VERSION} is installed in $INSTDIR.$\r$\n$\r$\nTo choose it or change its settings later, open the Screen Saver Settings of Windows (type screen saver in the Start menu's search). To remove it, use Add or Remove Programs."

!insertmacro MUI_PAGE_LICENSE "${LICENSE_FILE}"
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; The 64-bit program on 64-bit x86 Windows, in the 64-bit Program Files and
; the 64-bit view of the registry; the 32-bit program everywhere else (32-bit
; Windows, and ARM64 Windows, which runs x86 programs).
!macro UseNativeView
  ${If} ${IsNativeAMD64}
    SetRegView 64
  ${EndIf}
!macroend

; The two programs are hidden sections, so that the space the components
; page shows is that of the one .onInit keeps.
Section "-64-bit program" SecX64
  SetOutPath "$INSTDIR"
  File "/oname=lumora.scr" "${STAGE}\x64\lumora.scr"
SectionEnd

Section "-32-bit program" SecX86
  SetOutPath "$INSTDIR"
  File "/oname=lumora.scr" "${STAGE}\x86\lumora.scr"
SectionEnd

Section "Lumora" SecProgram
  SectionIn RO
  SetOutPath "$INSTDIR"
  File "${STAGE}\lumora_readme.txt"
  File "/oname=LICENSE" "${LICENSE_FILE}"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Lumora"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\lumora.scr,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

; Windows' own "Install" of a .scr stores the short form of the path (no
; spaces to quote); without short names on the volume it is the long path.
Section "Use Lumora as my screen saver" SecScreenSaver
  GetFullPathName /SHORT $0 "$INSTDIR\lumora.scr"
  WriteRegStr HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE" $0
  WriteRegStr HKCU "${DESKTOP_KEY}" "ScreenSaveActive" "1"
  ; Tell the running session, as the Screen Saver Settings do:
  ; SPI_SETSCREENSAVEACTIVE, on, SPIF_SENDCHANGE.
  System::Call "user32::SystemParametersInfoW(i 17, i 1, p 0, i 2)"
SectionEnd

Function .onInit
  !insertmacro UseNativeView
  ${If} ${IsNativeAMD64}
    StrCpy $INSTDIR "$PROGRAMFILES64\Lumora"
    !insertmacro UnselectSection ${SecX86}
  ${Else}
    !insertmacro UnselectSection ${SecX64}
  ${EndIf}
  ; A second install goes where the first one went, so that it upgrades it
  ; in place.
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 != ""
    StrCpy $INSTDIR $0
  ${EndIf}
FunctionEnd

Function un.onInit
  !insertmacro UseNativeView
FunctionEnd

Section "Uninstall"
  ; The screen saver is cleared only while it is still this Lumora, by its
  ; long or its short path; another choice of the user stays.
  ReadRegStr $0 HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
  GetFullPathName /SHORT $1 "$INSTDIR\lumora.scr"
  ${If} $0 != ""
    ${If} $0 == "$INSTDIR\lumora.scr"
    ${OrIf} $0 == $1
      DeleteRegValue HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
    ${EndIf}
  ${EndIf}

  Delete "$INSTDIR\lumora.scr"
  Delete "$INSTDIR\lumora_readme.txt"
  Delete "$INSTDIR\LICENSE"
  Delete "$INSTDIR\uninstall.exe"
  ; Only when empty: the folder may hold what the user put there.
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
