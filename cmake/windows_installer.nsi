# SPDX-FileCopyrightText: 2026 The Tarvello developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows installer of Tarvello, made by makensis from the package folder (see
# windows_installer.cmake, which gives VERSION, ICON, SIZE_KB, FILES and OUTPUT). It installs for
# the current user alone, with no administrator rights, into %LOCALAPPDATA%\Programs\Tarvello:
# a Start-menu shortcut, an entry in the list of installed programs, and "Open with Tarvello"
# for *.gb beside whatever program already opens them. The uninstaller takes away exactly
# these, and leaves the user's settings (HKCU\Software\VB and VBA Program Settings\Tarvello).
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestDPIAware true

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tarvello"
!define APPLICATION_KEY "Software\Classes\Applications\tarvello.exe"
!define PROGID "Tarvello.gb"
!define PROGID_KEY "Software\Classes\${PROGID}"
!define EXTENSION_KEY "Software\Classes\.gb"

Name "Tarvello"
OutFile "${OUTPUT}"
Icon "${ICON}"
UninstallIcon "${ICON}"
InstallDir "$LOCALAPPDATA\Programs\Tarvello"
ShowInstDetails show
ShowUninstDetails show

VIProductVersion "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductName" "Tarvello"
VIAddVersionKey /LANG=1033 "FileDescription" "Tarvello installer"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "GNU General Public License, version 3 or later"

!include "${FILES}"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Function .onInit
    SetShellVarContext current
FunctionEnd

Function un.onInit
    SetShellVarContext current
FunctionEnd

# Tells Explorer that the file types changed, so that "Open with" shows Tarvello at once.
!macro TarvelloTypesChanged
    System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
!macroend

Section "Tarvello"
    # The folder of per-user programs is often there already; when the installer makes it, the
    # uninstaller takes it away again once it is empty.
    StrCpy $1 0
    IfFileExists "$LOCALAPPDATA\Programs\*.*" +2 0
        StrCpy $1 1
    !insertmacro TarvelloInstallFiles
    SetOutPath "$INSTDIR"
    WriteUninstaller "$INSTDIR\uninstall.exe"
    CreateShortcut "$SMPROGRAMS\Tarvello.lnk" "$INSTDIR\tarvello.exe" "" "$INSTDIR\tarvello.exe" 0

    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Tarvello"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\tarvello.exe,0"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" ${SIZE_KB}
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
    StrCmp $1 1 0 +2
        WriteRegDWORD HKCU "${UNINSTALL_KEY}" "MadeProgramsFolder" 1

    # "Open with": the program as Windows lists it, and a file type of its own that .gb names
    # among the programs that open it. The default of .gb is another program's choice and is
    # only taken when nothing holds it.
    WriteRegStr HKCU "${APPLICATION_KEY}" "FriendlyAppName" "Tarvello"
    WriteRegStr HKCU "${APPLICATION_KEY}\SupportedTypes" ".gb" ""
    WriteRegStr HKCU "${APPLICATION_KEY}\DefaultIcon" "" "$INSTDIR\tarvello.exe,0"
    WriteRegStr HKCU "${APPLICATION_KEY}\shell\open\command" "" '"$INSTDIR\tarvello.exe" "%1"'
    WriteRegStr HKCU "${PROGID_KEY}" "" "Game Boy cartridge"
    WriteRegStr HKCU "${PROGID_KEY}\DefaultIcon" "" "$INSTDIR\tarvello.exe,0"
    WriteRegStr HKCU "${PROGID_KEY}\shell\open" "FriendlyAppName" "Tarvello"
    WriteRegStr HKCU "${PROGID_KEY}\shell\open\command" "" '"$INSTDIR\tarvello.exe" "%1"'
    WriteRegNone HKCU "${EXTENSION_KEY}\OpenWithProgids" "${PROGID}"
    # Windows reads the user's classes before the machine's; both are asked, for a system
    # whose HKCR is the machine's alone (Wine).
    ReadRegStr $0 HKCU "${EXTENSION_KEY}" ""
    StrCmp $0 "" 0 typeDone
    ReadRegStr $0 HKCR ".gb" ""
    StrCmp $0 "" 0 typeDone
        WriteRegStr HKCU "${EXTENSION_KEY}" "" "${PROGID}"
    typeDone:
    !insertmacro TarvelloTypesChanged
SectionEnd

Section "Uninstall"
    Delete "$SMPROGRAMS\Tarvello.lnk"
    !insertmacro TarvelloRemoveFiles
    # The emulator's options that Tarvello wrote beside itself, its default VGB folder; they
    # stay where the user keeps the emulator there too.
    IfFileExists "$INSTDIR\vgb.exe" +2 0
        Delete "$INSTDIR\VGB-DOS.CFG"
    Delete "$INSTDIR\uninstall.exe"
    # Only an empty folder goes: whatever the user put there stays.
    RMDir "$INSTDIR"
    ReadRegDWORD $1 HKCU "${UNINSTALL_KEY}" "MadeProgramsFolder"
    StrCmp $1 1 0 +2
        RMDir "$LOCALAPPDATA\Programs"

    DeleteRegKey HKCU "${UNINSTALL_KEY}"
    DeleteRegKey HKCU "${APPLICATION_KEY}"
    DeleteRegKey HKCU "${PROGID_KEY}"
    DeleteRegValue HKCU "${EXTENSION_KEY}\OpenWithProgids" "${PROGID}"
    ReadRegStr $0 HKCU "${EXTENSION_KEY}" ""
    StrCmp $0 "${PROGID}" 0 +2
        DeleteRegValue HKCU "${EXTENSION_KEY}" ""
    # The keys of .gb go only when nothing else is left in them.
    DeleteRegKey /ifnosubkeys /ifnovalues HKCU "${EXTENSION_KEY}\OpenWithProgids"
    DeleteRegKey /ifnosubkeys /ifnovalues HKCU "${EXTENSION_KEY}"
    !insertmacro TarvelloTypesChanged
SectionEnd
