; The installer of qor for Windows: a per-user install without administrator
; rights into %LOCALAPPDATA%\Programs\qor, a Start-menu entry that starts the
; program in %APPDATA%\qor (where it keeps qor.ini), and an uninstaller that
; removes every file it installed and leaves qor.ini and its backups alone.
;
;   makensis -DVERSION=0.4 -DSTAGE=<folder with qor.exe and the texts> -DICON=<qor.ico>
;            -DOUTFILE=<setup.exe> qor.nsi

; A 64-bit installer for the 64-bit program (it then also runs where only
; 64-bit programs run, as under a 64-bit-only Wine).
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestDPIAware true

!include "MUI2.nsh"

Name "qor ${VERSION}"
Caption "qor ${VERSION} - Marschzeitrechner"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\qor"
InstallDirRegKey HKCU "Software\qor" "InstallDir"
BrandingText "qor ${VERSION}"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\qor"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_FINISHPAGE_RUN "$INSTDIR\qor.exe"
!define MUI_FINISHPAGE_RUN_TEXT "qor starten"
!insertmacro MUI_PAGE_LICENSE "${STAGE}\LICENSE.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "German"

VIProductVersion "${VERSION}.0.0"
VIAddVersionKey /LANG=${LANG_GERMAN} "ProductName" "qor"
VIAddVersionKey /LANG=${LANG_GERMAN} "FileDescription" "qor ${VERSION} - Installation"
VIAddVersionKey /LANG=${LANG_GERMAN} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_GERMAN} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_GERMAN} "LegalCopyright" "GPL-3.0-or-later"

Section "qor"
    SetShellVarContext current
    SetOutPath "$INSTDIR"
    File "${STAGE}\qor.exe"
    File "${STAGE}\LICENSE.txt"
    File "${STAGE}\NOTICES.txt"
    File "${STAGE}\LIESMICH.txt"
    WriteUninstaller "$INSTDIR\uninstall.exe"

    ; The folder the program starts in, and so where it keeps qor.ini.
    CreateDirectory "$APPDATA\qor"
    SetOutPath "$APPDATA\qor"
    CreateShortcut "$SMPROGRAMS\qor.lnk" "$INSTDIR\qor.exe" "" "$INSTDIR\qor.exe" 0 \
        SW_SHOWNORMAL "" "Marschzeitrechner"

    WriteRegStr HKCU "Software\qor" "InstallDir" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "qor - Marschzeitrechner"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "qor maintainers"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\qor.exe"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
    SetShellVarContext current
    Delete "$SMPROGRAMS\qor.lnk"
    Delete "$INSTDIR\qor.exe"
    Delete "$INSTDIR\LICENSE.txt"
    Delete "$INSTDIR\NOTICES.txt"
    Delete "$INSTDIR\LIESMICH.txt"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    ; The saved castles stay: the folder goes only when it is empty.
    RMDir "$APPDATA\qor"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
    DeleteRegKey HKCU "Software\qor"
SectionEnd
