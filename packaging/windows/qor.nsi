; The installer of qor for Windows: a per-user install without administrator
; rights into %LOCALAPPDATA%\Programs\qor, a Start-menu entry that starts the
; program in %APPDATA%\qor (where it keeps qor.ini), and an uninstaller that
; removes every file it installed and leaves qor.ini and its backups alone.
; Neither replaces nor removes qor.exe while qor runs: they ask to close it
; (silent: they end with status 2 and change nothing), and the uninstaller
; keeps its entry under Apps until every file it installed is gone.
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
!include "LogicLib.nsh"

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

; A file that cannot be written ends the installer instead of being skipped.
AllowSkipFiles off

; Whether qor runs: the mutex it holds while it runs, or (a qor without it)
; its window by its title. Sets $0 to 1 or 0.
!macro QorRunning un
Function ${un}QorRunning
    StrCpy $0 0
    System::Call 'kernel32::OpenMutexW(i 0x00100000, i 0, w "Local\qor-running") p .r1'
    ${If} $1 != 0
        System::Call 'kernel32::CloseHandle(p r1)'
        StrCpy $0 1
        Return
    ${EndIf}
    System::Call 'user32::FindWindowW(p 0, w "qor - rarorozozarezurev - v0.4b - Marschzeitrechner") p .r1'
    ${If} $1 != 0
        StrCpy $0 1
    ${EndIf}
FunctionEnd
!macroend
!insertmacro QorRunning ""
!insertmacro QorRunning "un."

; Removes $INSTDIR\qor.exe (if there) once qor no longer runs. While it runs
; or the file stays, asks to close qor and try again; on "Abbrechen", and at
; once in silent mode, ends with status 2 and leaves everything as it was.
; $R0: what is ended ("Installation" or "Deinstallation").
!macro QorClosed un
Function ${un}QorClosed
    ${Do}
        ${IfNot} ${FileExists} "$INSTDIR\qor.exe"
            Return
        ${EndIf}
        Call ${un}QorRunning
        ${If} $0 == 0
            ClearErrors
            Delete "$INSTDIR\qor.exe"
            ${IfNot} ${FileExists} "$INSTDIR\qor.exe"
                Return
            ${EndIf}
        ${EndIf}
        MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
            "qor läuft noch (oder qor.exe ist in Gebrauch).$\r$\n$\r$\nBitte qor schließen und dann „Wiederholen“ wählen. „Abbrechen“ beendet die $R0, ohne etwas zu ändern." \
            /SD IDCANCEL IDRETRY retry
        DetailPrint "qor läuft noch: die $R0 wurde abgebrochen, nichts wurde geändert."
        SetErrorLevel 2
        Abort
        retry:
    ${Loop}
FunctionEnd
!macroend
!insertmacro QorClosed ""
!insertmacro QorClosed "un."

VIProductVersion "${VERSION}.0.0"
VIAddVersionKey /LANG=${LANG_GERMAN} "ProductName" "qor"
VIAddVersionKey /LANG=${LANG_GERMAN} "FileDescription" "qor ${VERSION} - Installation"
VIAddVersionKey /LANG=${LANG_GERMAN} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_GERMAN} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_GERMAN} "LegalCopyright" "GPL-3.0-or-later"

Section "qor"
    SetShellVarContext current
    StrCpy $R0 "Installation"
    Call QorClosed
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
    ; qor.exe first: while it cannot go, nothing else does.
    StrCpy $R0 "Deinstallation"
    Call un.QorClosed
    Delete "$SMPROGRAMS\qor.lnk"
    Delete "$INSTDIR\LICENSE.txt"
    Delete "$INSTDIR\NOTICES.txt"
    Delete "$INSTDIR\LIESMICH.txt"
    ; A file that stayed keeps the uninstaller and its entry, to try again.
    ${If} ${FileExists} "$INSTDIR\LICENSE.txt"
    ${OrIf} ${FileExists} "$INSTDIR\NOTICES.txt"
    ${OrIf} ${FileExists} "$INSTDIR\LIESMICH.txt"
        MessageBox MB_OK|MB_ICONSTOP \
            "Nicht alle Dateien in $INSTDIR konnten entfernt werden; die Deinstallation bleibt unter „Apps“, um es noch einmal zu versuchen." \
            /SD IDOK
        SetErrorLevel 2
        Abort
    ${EndIf}
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    ; The saved castles stay: the folder goes only when it is empty.
    RMDir "$APPDATA\qor"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
    DeleteRegKey HKCU "Software\qor"
SectionEnd
