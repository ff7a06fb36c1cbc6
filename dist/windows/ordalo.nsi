; SPDX-License-Identifier: MIT
; The Windows installer of Ordalo, made on Linux by makensis (Debian package nsis): ordalo.exe,
; ordalo-cli.exe, the README and the licence in the programs folder, a start-menu entry for the
; window, "Mit Ordalo sortieren" on folders in Explorer, the programs folder in the system's
; PATH (a component, on by default), and an uninstaller that Windows lists among its apps and
; that takes all of it away again. In German, as the windows are. /S installs and uninstalls
; without asking. scripts/windows-packages.sh makes it:
;
;   makensis -DVERSION=1.1 -DPUBLISHER=... -DPROGRAMS=<folder of the .exe> -DROOT=<source tree>
;            -DOUTFILE=<installer.exe> dist/windows/ordalo.nsi
;
; PROGRAMS holds ordalo.exe, ordalo-cli.exe, ordalo-setup-helper.exe (SetupHelper.cpp) and
; ordalo-uninstall.exe (Uninstall.cpp). The installer and the uninstaller unpack the helper into
; their temporary folder for what NSIS cannot do safely itself (a PATH longer than its strings,
; the running programs, a start with the user's own rights).
;
; The uninstaller this script makes is ordalo-uninstaller.exe in the programs folder. What
; Windows and the user start is Uninstall.exe beside it (ordalo-uninstall.exe): NSIS's own stub,
; started by itself, copies the uninstaller away, starts the copy and ends at once with status
; 0; Uninstall.exe starts a copy with "_?=" and the programs folder instead, waits for it and ends
; with its status (0: everything went; 2: Ordalo was busy and stayed), and takes itself and the
; programs folder away after an uninstall that went.
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!include "FileFunc.nsh"
!include "Integration.nsh"
!include "LogicLib.nsh"
!include "MUI2.nsh"
!include "Sections.nsh"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Ordalo"
; The verb on a folder and on the background of an open folder.
!define FOLDER_VERB_KEY "Software\Classes\Directory\shell\Ordalo"
!define BACKGROUND_VERB_KEY "Software\Classes\Directory\Background\shell\Ordalo"
!define HELPER "ordalo-setup-helper.exe"
; Not started by hand: Uninstall.exe starts it and waits for it.
!define UNINSTALLER "ordalo-uninstaller.exe"

Name "Ordalo ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Ordalo"
; A second installation goes where the first one went.
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "Ordalo ${VERSION}"

VIProductVersion "${VERSION}.0.0"
VIAddVersionKey /LANG=1031 "ProductName" "Ordalo"
VIAddVersionKey /LANG=1031 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1031 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1031 "FileDescription" "Ordalo ${VERSION} Setup"
VIAddVersionKey /LANG=1031 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1031 "LegalCopyright" "MIT-Lizenz"

!define MUI_ICON "${ROOT}\dist\icons\ordalo.ico"
!define MUI_UNICON "${ROOT}\dist\icons\ordalo.ico"
!define MUI_ABORTWARNING
!define MUI_COMPONENTSPAGE_SMALLDESC
; The finish page's "Ordalo ausführen" starts the window with the user's rights, not with the
; installer's.
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_FUNCTION StartOrdaloAsUser
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${ROOT}\LICENSE"
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "German"

; Runs the helper with a command and its argument; $0 is its exit status ("" when it could
; not be started).
!macro RunHelper COMMAND ARGUMENT
  ClearErrors
  ExecWait '"$PLUGINSDIR\${HELPER}" ${COMMAND} "${ARGUMENT}"' $0
  ${If} ${Errors}
    StrCpy $0 ""
  ${EndIf}
!macroend

; A running ordalo.exe or ordalo-cli.exe of this installation would keep its file: it is asked
; to close (its window gets what a click on its cross sends) before anything is replaced or
; removed. A window in the middle of a run is never asked: a silent run waits until the run has
; ended, an interactive one says so and lets the user wait or give up. One that stays open in a
; console is left to the user; a silent run that cannot go on ends with status 2.
!macro CloseRunningOrdalo un
  Function ${un}CloseRunningOrdalo
    !insertmacro RunHelper running "$INSTDIR"
    ${If} $0 == 0
    ${OrIf} $0 == ""
      Return
    ${EndIf}
    ${If} ${Silent}
      !insertmacro RunHelper wait-idle "$INSTDIR"
      ${If} $0 == 0
        Return
      ${EndIf}
      SetErrorLevel 2
      Abort "Ordalo ist noch geöffnet."
    ${EndIf}
    MessageBox MB_OKCANCEL|MB_ICONINFORMATION \
      "Ordalo ist noch geöffnet. Mit OK wird es geschlossen." IDOK close
    Abort "Ordalo ist noch geöffnet."
  close:
    !insertmacro RunHelper close "$INSTDIR"
    ${If} $0 == 0
      Return
    ${EndIf}
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
      "Ordalo lässt sich jetzt nicht schließen: Es sortiert gerade (ein Sortiervorgang wird nie \
      abgebrochen), oder ordalo-cli arbeitet in einer Eingabeaufforderung. Bitte warten Sie, bis \
      es fertig ist, oder beenden Sie es, und wählen Sie $\"Wiederholen$\"." IDRETRY close
    Abort "Ordalo ist noch geöffnet."
  FunctionEnd
!macroend
!insertmacro CloseRunningOrdalo ""
!insertmacro CloseRunningOrdalo "un."

Section "Ordalo" SectionPrograms
  SectionIn RO
  Call CloseRunningOrdalo
  SetOutPath "$INSTDIR"
  File "${PROGRAMS}\ordalo.exe"
  File "${PROGRAMS}\ordalo-cli.exe"
  File "${ROOT}\README.md"
  File "/oname=LICENSE.txt" "${ROOT}\LICENSE"
  File "/oname=Uninstall.exe" "${PROGRAMS}\ordalo-uninstall.exe"
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"
  CreateShortcut "$SMPROGRAMS\Ordalo.lnk" "$INSTDIR\ordalo.exe"

  ; "Mit Ordalo sortieren" on a folder and in an open folder: the window opens with that folder
  ; in its field.
  WriteRegStr HKLM "${FOLDER_VERB_KEY}" "" "Mit Ordalo sortieren"
  WriteRegStr HKLM "${FOLDER_VERB_KEY}" "Icon" '"$INSTDIR\ordalo.exe"'
  WriteRegStr HKLM "${FOLDER_VERB_KEY}\command" "" '"$INSTDIR\ordalo.exe" "%V"'
  WriteRegStr HKLM "${BACKGROUND_VERB_KEY}" "" "Mit Ordalo sortieren"
  WriteRegStr HKLM "${BACKGROUND_VERB_KEY}" "Icon" '"$INSTDIR\ordalo.exe"'
  WriteRegStr HKLM "${BACKGROUND_VERB_KEY}\command" "" '"$INSTDIR\ordalo.exe" "%V"'
  ${NotifyShell_AssocChanged}

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Ordalo"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\ordalo.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

; The programs folder at the end of the system's PATH, so that ordalo-cli answers by its name in
; every console opened afterwards. Remembered, so that the next installation offers the same.
Section "ordalo-cli im Suchpfad" SectionSearchPath
  !insertmacro RunHelper path-add "$INSTDIR"
  ${If} $0 == 0
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "SearchPath" 1
  ${Else}
    DetailPrint "Der Suchpfad (PATH) konnte nicht ergänzt werden."
    MessageBox MB_OK|MB_ICONEXCLAMATION \
      "$INSTDIR konnte nicht in den Suchpfad (PATH) eingetragen werden. ordalo-cli ist dort \
      trotzdem installiert." /SD IDOK
  ${EndIf}
SectionEnd

; Left out this time after an installation that had it: its entry goes.
Section "-SearchPathLeftOut"
  ${IfNot} ${SectionIsSelected} ${SectionSearchPath}
    !insertmacro RunHelper path-remove "$INSTDIR"
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "SearchPath" 0
  ${EndIf}
SectionEnd

!insertmacro MUI_FUNCTION_DESCRIPTION_BEGIN
  !insertmacro MUI_DESCRIPTION_TEXT ${SectionPrograms} \
    "Das Fenster (ordalo.exe), ordalo-cli.exe, ein Eintrag im Startmenü und $\"Mit Ordalo \
    sortieren$\" im Kontextmenü von Ordnern."
  !insertmacro MUI_DESCRIPTION_TEXT ${SectionSearchPath} \
    "Trägt den Programmordner in den Suchpfad (PATH) ein: ordalo-cli läuft dann in jeder neuen \
    Eingabeaufforderung und PowerShell mit seinem Namen allein."
!insertmacro MUI_FUNCTION_DESCRIPTION_END

; For every user of the machine: the entry goes to the common start menu.
Function .onInit
  SetShellVarContext all
  InitPluginsDir
  File "/oname=$PLUGINSDIR\${HELPER}" "${PROGRAMS}\${HELPER}"
  ClearErrors
  ReadRegDWORD $0 HKLM "${UNINSTALL_KEY}" "SearchPath"
  ${IfNot} ${Errors}
  ${AndIf} $0 == 0
    !insertmacro UnselectSection ${SectionSearchPath}
  ${EndIf}
FunctionEnd

Function StartOrdaloAsUser
  !insertmacro RunHelper start-as-user "$INSTDIR\ordalo.exe"
  ${If} $0 != 0
    MessageBox MB_OK|MB_ICONINFORMATION \
      "Ordalo konnte nicht mit Ihren eigenen Rechten gestartet werden. Sie finden es im Startmenü."
  ${EndIf}
FunctionEnd

Function un.onInit
  SetShellVarContext all
  InitPluginsDir
  File "/oname=$PLUGINSDIR\${HELPER}" "${PROGRAMS}\${HELPER}"
FunctionEnd

; Everything the installer made goes; a programs folder that holds anything else stays, with
; that.
Section "Uninstall"
  Call un.CloseRunningOrdalo
  !insertmacro RunHelper path-remove "$INSTDIR"
  ${If} $0 != 0
    DetailPrint "Der Suchpfad (PATH) konnte nicht bereinigt werden."
  ${EndIf}
  DeleteRegKey HKLM "${FOLDER_VERB_KEY}"
  DeleteRegKey HKLM "${BACKGROUND_VERB_KEY}"
  ${NotifyShell_AssocChanged}
  Delete "$SMPROGRAMS\Ordalo.lnk"
  Delete "$INSTDIR\ordalo.exe"
  Delete "$INSTDIR\ordalo-cli.exe"
  Delete "$INSTDIR\README.md"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\${UNINSTALLER}"
  ; Started from Uninstall.exe, which is still running then, it stays, and Uninstall.exe takes
  ; itself and the folder away once this uninstaller has ended with status 0.
  Delete "$INSTDIR\Uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
