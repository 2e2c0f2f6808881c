; OrvantaSetup-<version>.exe: the one program a Windows user runs. It installs the driver package
; in a folder of its own and the device through drvsetup (a present device only gets its driver
; updated), the configuration utility with its Start menu entry, and an uninstaller that Windows
; lists among the installed programs. A 64-bit setup for 64-bit Windows, the only Windows that loads
; the x64 driver. "/S" runs it without a window; what it did is written to setup.log in the
; installation folder (the uninstaller's account: OrvantaUninstall.log in the temporary folder).
;
; Built by the build (setup/CMakeLists.txt), which gives the version and every file as defines:
; VERSION, OUTFILE, DRIVER_INF, DRIVER_SYS, DRVSETUP, DRVSETUP64, UTILITY, REMOVAL_LIBRARY.

Unicode true
Target amd64-unicode
RequestExecutionLevel admin
SetCompressor /SOLID lzma
ManifestDPIAware true

!include LogicLib.nsh
!include x64.nsh
!include FileFunc.nsh

!define PRODUCT "Orvanta Serial Touch"
!define PUBLISHER "Orvanta"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\OrvantaSerialTouch"
!define SERVICE "OrvTmIrSr"
!define SERVICE_KEY "SYSTEM\CurrentControlSet\Services\${SERVICE}"
!define HARDWARE_ID "Root\OrvIrSr"
; The device node drvsetup registers: a root-enumerated node of the Mouse class.
!define ROOT_MOUSE_NODES "SYSTEM\CurrentControlSet\Enum\Root\MOUSE"
; The utility's start at logon: a Run value and a logon task, both of this name.
!define LOGON_START "Orvirsrmon"
!define START_MENU_ENTRY "$SMPROGRAMS\Orvanta Serial Configuration.lnk"
; HKEY_LOCAL_MACHINE as a 64-bit program passes it: the handle value sign-extended.
!define HKLM_HANDLE -2147483646

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${PRODUCT}"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
ShowInstDetails show
ShowUninstDetails show

VIProductVersion "${VERSION}"
VIFileVersion "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1033 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT} setup"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Copyright (C) Orvanta. All rights reserved."

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Var Log

; A line of the account: shown in the details and written to the log file.
!macro Tell text
    DetailPrint "${text}"
    FileWrite $Log "${text}$\r$\n"
!macroend
!define Tell "!insertmacro Tell"

; A running utility holds its program file: it is ended before the file is replaced or deleted.
!macro EndUtility
    nsExec::Exec '"$SYSDIR\taskkill.exe" /F /IM OrvantaSr2.exe'
    Pop $0
    ${If} $0 == 0
        ${Tell} "The running configuration utility was ended."
    ${EndIf}
!macroend

Function .onInit
    ${IfNot} ${RunningX64}
        MessageBox MB_ICONSTOP "${PRODUCT} needs a 64-bit Windows." /SD IDOK
        SetErrorLevel 1
        Quit
    ${EndIf}
    SetRegView 64
FunctionEnd

Section "${PRODUCT}"
    SetShellVarContext all
    CreateDirectory "$INSTDIR"
    FileOpen $Log "$INSTDIR\setup.log" w
    ${Tell} "${PRODUCT} ${VERSION}: installing into $INSTDIR"
    !insertmacro EndUtility

    SetOutPath "$INSTDIR\Driver"
    File "/oname=OrvIrSr.inf" "${DRIVER_INF}"
    File "/oname=OrvIrSr.sys" "${DRIVER_SYS}"
    File "/oname=drvsetup.exe" "${DRVSETUP}"
    File "/oname=drvsetup64.exe" "${DRVSETUP64}"
    ${Tell} "Driver package copied to $INSTDIR\Driver."

    ; drvsetup tells nothing and always ends with 0: whether the device has the driver is read
    ; from the system afterwards.
    ExecWait '"$INSTDIR\Driver\drvsetup64.exe" "$INSTDIR\Driver\OrvIrSr.inf"'
    Call DeviceWithTheDriver
    Pop $0
    ${If} $0 != ""
        ${Tell} "Device ${HARDWARE_ID} ($0) installed with service ${SERVICE}."
    ${Else}
        ${Tell} "The driver could not be installed on a device (${HARDWARE_ID})."
        MessageBox MB_ICONEXCLAMATION "The touch driver could not be installed. Is test signing on \
            (bcdedit /set testsigning on, then a restart)?" /SD IDOK
        SetErrorLevel 2
    ${EndIf}

    SetOutPath "$INSTDIR"
    File "/oname=OrvantaSr2.exe" "${UTILITY}"
    CreateShortCut "${START_MENU_ENTRY}" "$INSTDIR\OrvantaSr2.exe"
    ${Tell} "Configuration utility installed, with its Start menu entry."

    WriteUninstaller "$INSTDIR\Uninstall.exe"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\OrvantaSr2.exe"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
    ${Tell} "Uninstaller registered ($0 KB)."
    ${Tell} "Done."
    FileClose $Log
SectionEnd

; The name of the root device node that carries the driver's service, or "" when there is none.
Function DeviceWithTheDriver
    Push $R0
    Push $R1
    Push $R2
    StrCpy $R0 0
    StrCpy $R2 ""
    ${Do}
        EnumRegKey $R1 HKLM "${ROOT_MOUSE_NODES}" $R0
        ${IfThen} $R1 == "" ${|} ${ExitDo} ${|}
        ReadRegStr $0 HKLM "${ROOT_MOUSE_NODES}\$R1" "Service"
        ${If} $0 == "${SERVICE}"
            StrCpy $R2 "ROOT\MOUSE\$R1"
            ${ExitDo}
        ${EndIf}
        IntOp $R0 $R0 + 1
    ${Loop}
    StrCpy $0 $R2
    Pop $R2
    Pop $R1
    Pop $R0
    Push $0
FunctionEnd

Function un.onInit
    SetRegView 64
FunctionEnd

; The removal library (the 64-bit build, as a 64-bit program loads it) does what it exists for:
; the device nodes of the hardware id and the service's keys. Every step finds nothing to do on a
; second run and goes on.
Section "Uninstall"
    SetShellVarContext all
    FileOpen $Log "$TEMP\OrvantaUninstall.log" w
    ${Tell} "${PRODUCT} ${VERSION}: removing from $INSTDIR"
    !insertmacro EndUtility

    InitPluginsDir
    File "/oname=$PLUGINSDIR\OrvSys01.dll" "${REMOVAL_LIBRARY}"
    System::Call 'kernel32::LoadLibraryW(w "$PLUGINSDIR\OrvSys01.dll") p .r9'
    ${If} $9 P= 0
        ${Tell} "The removal library could not be loaded: the device and the service stay."
    ${Else}
        System::Call 'OrvSys01::RemoveDevice(m "${HARDWARE_ID}", m "") i .r0 ? c'
        ${If} $0 = 0
            ${Tell} "Device nodes with ${HARDWARE_ID} removed."
        ${ElseIf} $0 = -1
            ${Tell} "No device carries ${HARDWARE_ID}."
        ${Else}
            ${Tell} "A device with ${HARDWARE_ID} could not be removed."
        ${EndIf}
        System::Call 'OrvSys01::DeleteRegKeysEx(p ${HKLM_HANDLE}, m "${SERVICE_KEY}", i 1) i .r0 ? c'
        ${If} $0 = 1
            ${Tell} "Service key ${SERVICE_KEY} deleted with its settings."
        ${Else}
            ${Tell} "No service key ${SERVICE_KEY} was deleted."
        ${EndIf}
        System::Call 'kernel32::FreeLibrary(p r9)'
    ${EndIf}
    ; The service manager forgets the service now, not only after a restart.
    System::Call 'advapi32::OpenSCManagerW(p 0, p 0, i 1) p .r1'
    ${If} $1 P<> 0
        System::Call 'advapi32::OpenServiceW(p r1, w "${SERVICE}", i 0x10000) p .r2'
        ${If} $2 P<> 0
            System::Call 'advapi32::DeleteService(p r2) i .r0'
            ${Tell} "Service ${SERVICE} removed from the service manager."
            System::Call 'advapi32::CloseServiceHandle(p r2)'
        ${EndIf}
        System::Call 'advapi32::CloseServiceHandle(p r1)'
    ${EndIf}
    Delete /REBOOTOK "$SYSDIR\drivers\OrvIrSr.sys"

    ; The utility's start at logon, in both registry views (a 32-bit utility writes the 32-bit one).
    SetRegView 32
    DeleteRegValue HKLM "Software\Microsoft\Windows\CurrentVersion\Run" "${LOGON_START}"
    DeleteRegValue HKLM "Software\Microsoft\Windows\CurrentVersion\RunOnce" "${LOGON_START}"
    SetRegView 64
    DeleteRegValue HKLM "Software\Microsoft\Windows\CurrentVersion\Run" "${LOGON_START}"
    DeleteRegValue HKLM "Software\Microsoft\Windows\CurrentVersion\RunOnce" "${LOGON_START}"
    nsExec::Exec '"$SYSDIR\schtasks.exe" /Delete /TN ${LOGON_START} /F'
    Pop $0
    ${If} $0 == 0
        ${Tell} "Logon task ${LOGON_START} deleted."
    ${EndIf}
    ${Tell} "Start at logon (${LOGON_START}) removed."

    Delete "${START_MENU_ENTRY}"
    Delete "$INSTDIR\Driver\OrvIrSr.inf"
    Delete "$INSTDIR\Driver\OrvIrSr.sys"
    Delete "$INSTDIR\Driver\drvsetup.exe"
    Delete "$INSTDIR\Driver\drvsetup64.exe"
    RMDir "$INSTDIR\Driver"
    Delete "$INSTDIR\OrvantaSr2.exe"
    Delete "$INSTDIR\Orvanta.ini"
    Delete "$INSTDIR\setup.log"
    Delete "$INSTDIR\Uninstall.exe"
    RMDir "$INSTDIR"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
    ${Tell} "Files, Start menu entry and uninstall entry removed."
    ${Tell} "Done."
    FileClose $Log
SectionEnd
