; The setup program of Lumora for Windows, built by scripts/release.sh with
; NSIS (makensis). One program for 32-bit and 64-bit Windows: it installs the
; lumora.scr that matches the system, with the readme the Help/About window
; shows beside it, into the system folder where the Screen Saver Settings of
; Windows list screen savers; it offers to make it the screen saver, and
; registers an uninstaller (in Program Files\Lumora, with the licence) in
; Add/Remove Programs.
;
;   makensis -DVERSION=X.Y -DVI_VERSION=X.Y.0.0 -DSTAGE=DIR -DICON=FILE \
;            -DLICENSE_FILE=FILE -DOUTFILE=FILE [-DTARGET=amd64-unicode] lumora.nsi
;
; STAGE holds x86\lumora.scr, x64\lumora.scr and lumora_readme.txt (the tree
; of the release zip). TARGET is for the tests on a machine that runs no
; 32-bit code: the release itself is the x86 program, which runs everywhere.
;
; The uninstaller is a program of its own, with its own version information:
; this script builds it first, by running makensis on itself with
; UNINSTALLER_OUT set, which makes only the uninstaller (taken from
; !uninstfinalize) and stores it there; the setup program carries that file.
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
; Kept in the uninstall entry when setup created ScreenSaveActive, so that
; the uninstaller can take it away again.
!define CREATED_ACTIVE "LumoraCreatedScreenSaveActive"

Name "Lumora"
BrandingText "Lumora ${VERSION}"

VIProductVersion "${VI_VERSION}"
VIFileVersion "${VI_VERSION}"
VIAddVersionKey "ProductName" "Lumora"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "CompanyName" "${PUBLISHER}"
VIAddVersionKey "LegalCopyright" "Copyright (c) 2026 ${PUBLISHER}, MIT licence"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"

; The system folder of the screen saver of this Windows, in $SaverDir:
;   64-bit x86 Windows: the native System32 (the x64 file; a 32-bit setup
;     program reaches it with file-system redirection off);
;   ARM64 Windows: SysWOW64 (the x86 file, which it runs emulated);
;   32-bit Windows: System32 (the x86 file).
Var SaverDir
!macro FindSaverDir
  ${If} ${IsNativeAMD64}
    SetRegView 64
    StrCpy $SaverDir "$WINDIR\System32"
  ${ElseIf} ${IsNativeARM64}
    StrCpy $SaverDir "$WINDIR\SysWOW64"
  ${Else}
    StrCpy $SaverDir "$WINDIR\System32"
  ${EndIf}
!macroend

; Around every use of $SaverDir: a 32-bit setup program on 64-bit x86 Windows
; would otherwise land in SysWOW64.
!macro NativeSystemFolder
  ${If} ${IsNativeAMD64}
    ${DisableX64FSRedirection}
  ${EndIf}
!macroend
!macro RedirectedSystemFolder
  ${If} ${IsNativeAMD64}
    ${EnableX64FSRedirection}
  ${EndIf}
!macroend

; Whether the screen saver of the user ($0, SCRNSAVE.EXE) names the file at
; PATH, by its long or its short path; sets $1 to "yes" or "no". Call with
; the file still there and the native system folder in view.
!macro NamesFile PATH
  StrCpy $1 no
  ${If} $0 != ""
    GetFullPathName /SHORT $2 "${PATH}"
    ${If} $0 == "${PATH}"
    ${OrIf} $0 == $2
      StrCpy $1 yes
    ${EndIf}
  ${EndIf}
!macroend

!ifdef UNINSTALLER_OUT
; ---- The uninstaller alone -------------------------------------------------

OutFile "${UNINSTALLER_OUT}.setup"
VIAddVersionKey "FileDescription" "Lumora uninstaller"
VIAddVersionKey "OriginalFilename" "uninstall.exe"
!uninstfinalize 'cp "%1" "${UNINSTALLER_OUT}"'

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; Never run: it makes makensis build the uninstaller.
Section
  WriteUninstaller "$TEMP\uninstall.exe"
SectionEnd

Function un.onInit
  !insertmacro FindSaverDir
FunctionEnd

Section "Uninstall"
  !insertmacro NativeSystemFolder
  ; The screen saver is cleared only while it is still this Lumora; another
  ; choice of the user stays. ScreenSaveActive goes with it when setup
  ; created it; while another screen saver is chosen it is that one's.
  ReadRegStr $0 HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
  !insertmacro NamesFile "$SaverDir\lumora.scr"
  ${If} $1 == yes
    DeleteRegValue HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
    ReadRegDWORD $3 HKLM "${UNINSTALL_KEY}" "${CREATED_ACTIVE}"
    ${If} $3 == 1
      DeleteRegValue HKCU "${DESKTOP_KEY}" "ScreenSaveActive"
      ; Tell the running session: SPI_SETSCREENSAVEACTIVE, off, SPIF_SENDCHANGE.
      System::Call "user32::SystemParametersInfoW(i 17, i 0, p 0, i 2)"
    ${EndIf}
  ${EndIf}
  Delete "$SaverDir\lumora.scr"
  Delete "$SaverDir\lumora_readme.txt"
  !insertmacro RedirectedSystemFolder

  Delete "$INSTDIR\LICENSE"
  Delete "$INSTDIR\uninstall.exe"
  ; Only when empty: the folder may hold what the user put there.
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd

!else
; ---- The setup program -----------------------------------------------------

OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES\Lumora"
VIAddVersionKey "FileDescription" "Lumora setup"

; The uninstaller first, by the same definitions.
!tempfile UNINSTALLER
!ifdef TARGET
  !define TARGET_OPTION "-DTARGET=${TARGET}"
!else
  !define TARGET_OPTION ""
!endif
!system 'makensis -V2 -NOCD ${TARGET_OPTION} "-DUNINSTALLER_OUT=${UNINSTALLER}" "-DVERSION=${VERSION}" "-DVI_VERSION=${VI_VERSION}" "-DICON=${ICON}" "${__FILEDIR__}/${__FILE__}"' = 0

!define MUI_ABORTWARNING
!define MUI_COMPONENTSPAGE_NODESC
; What goes where, as the pages say it: the screen saver and its readme go
; to the system folder, the folder chosen here holds the licence and the
; uninstaller alone.
!define MUI_DIRECTORYPAGE_TEXT_TOP "Lumora itself (lumora.scr and its readme) goes into the Windows system folder, where the Screen Saver Settings list screen savers. The folder below holds only its licence and its uninstaller. To choose another one, click Browse."
!define MUI_DIRECTORYPAGE_TEXT_DESTINATION "Folder for the licence and the uninstaller"
!define MUI_FINISHPAGE_TEXT "Lumora ${VERSION} is installed: lumora.scr and its readme are in $SaverDir, where the Screen Saver Settings list it, and its licence and uninstaller are in $INSTDIR.$\r$\n$\r$\nChoose Lumora there; Settings... opens its options. To remove it, use Add or Remove Programs."
!define MUI_FINISHPAGE_TEXT_LARGE
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_NOTCHECKED
!define MUI_FINISHPAGE_RUN_TEXT "Open the Screen Saver Settings"
!define MUI_FINISHPAGE_RUN_FUNCTION OpenScreenSaverSettings

!insertmacro MUI_PAGE_LICENSE "${LICENSE_FILE}"
!insertmacro MUI_PAGE_COMPONENTS
!define MUI_PAGE_HEADER_SUBTEXT "Choose the folder for the licence and the uninstaller of Lumora."
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_LANGUAGE "English"

; The two programs are hidden sections, so that the space the components
; page shows is that of the one .onInit keeps.
Section "-64-bit program" SecX64
  !insertmacro NativeSystemFolder
  SetOutPath "$SaverDir"
  File "/oname=lumora.scr" "${STAGE}\x64\lumora.scr"
  File "${STAGE}\lumora_readme.txt"
  !insertmacro RedirectedSystemFolder
SectionEnd

Section "-32-bit program" SecX86
  !insertmacro NativeSystemFolder
  SetOutPath "$SaverDir"
  File "/oname=lumora.scr" "${STAGE}\x86\lumora.scr"
  File "${STAGE}\lumora_readme.txt"
  !insertmacro RedirectedSystemFolder
SectionEnd

Section "Lumora" SecProgram
  SectionIn RO
  SetOutPath "$INSTDIR"
  File "/oname=LICENSE" "${LICENSE_FILE}"
  ; Without the time the file was made at, which would differ between two
  ; builds of one commit.
  SetDateSave off
  File "/oname=uninstall.exe" "${UNINSTALLER}"
  SetDateSave on
  !delfile "${UNINSTALLER}"
  !delfile "${UNINSTALLER}.setup"

  ; Lumora 1.0 kept lumora.scr and its readme here, where the Screen Saver
  ; Settings do not look. They go; a screen saver that named that copy names
  ; the new one.
  ${If} ${FileExists} "$INSTDIR\lumora.scr"
    ReadRegStr $0 HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
    !insertmacro NamesFile "$INSTDIR\lumora.scr"
    ${If} $1 == yes
      WriteRegStr HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE" "$SaverDir\lumora.scr"
    ${EndIf}
    Delete "$INSTDIR\lumora.scr"
    Delete "$INSTDIR\lumora_readme.txt"
  ${EndIf}

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Lumora"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$SaverDir\lumora.scr,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ; The install folder and the two files in the system folder.
  ${GetSize} "$INSTDIR" "/S=0K" $4 $1 $2
  !insertmacro NativeSystemFolder
  ${GetSize} "$SaverDir" "/M=lumora.scr /S=0K /G=0" $5 $1 $2
  ${GetSize} "$SaverDir" "/M=lumora_readme.txt /S=0K /G=0" $6 $1 $2
  !insertmacro RedirectedSystemFolder
  IntOp $4 $4 + $5
  IntOp $4 $4 + $6
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $4
SectionEnd

; SCRNSAVE.EXE names the installed file by its full path (the system folder
; has no spaces to quote).
Section "Use Lumora as my screen saver" SecScreenSaver
  ; Setup creates ScreenSaveActive only where it is missing, and notes so
  ; for the uninstaller; a note of an earlier install stays.
  ClearErrors
  ReadRegStr $0 HKCU "${DESKTOP_KEY}" "ScreenSaveActive"
  ${If} ${Errors}
  ${AndIf} $0 == ""
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "${CREATED_ACTIVE}" 1
  ${EndIf}
  WriteRegStr HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE" "$SaverDir\lumora.scr"
  WriteRegStr HKCU "${DESKTOP_KEY}" "ScreenSaveActive" "1"
  ; Tell the running session, as the Screen Saver Settings do:
  ; SPI_SETSCREENSAVEACTIVE, on, SPIF_SENDCHANGE.
  System::Call "user32::SystemParametersInfoW(i 17, i 1, p 0, i 2)"
SectionEnd

; The Screen Saver Settings of the native control panel: a 32-bit setup
; program on 64-bit Windows reaches it through Sysnative.
Function OpenScreenSaverSettings
  ${If} ${FileExists} "$WINDIR\Sysnative\control.exe"
    Exec '"$WINDIR\Sysnative\control.exe" desk.cpl,,@screensaver'
  ${Else}
    Exec '"$SYSDIR\control.exe" desk.cpl,,@screensaver'
  ${EndIf}
FunctionEnd

Function .onInit
  !insertmacro FindSaverDir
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

!endif
