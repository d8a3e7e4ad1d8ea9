/*
 * CmpDIVAdizore.h: the PLC handler as a component of its embedded runtime, and the start-up
 * and shut-down of that runtime on behalf of all handlers of the process.
 *
 * The first handler starts the components of a static list (the manager with CMInit2, later
 * starts with the init sequence from CH_INIT_SYSTEM_TASKS), the last one stops them again; an
 * idle task drives their communication cycle every 10 ms. Start-up and shut-down are
 * serialised by a process-wide spin lock.
 */
#pragma once

#include <CmpFrame.h>
#include <CmpMgr.h>
#include <SysTask.h>

#define CLASSID_CDIVAdizore 75


#ifdef __cplusplus
extern "C" {
#endif

int CmpDIVAdizore__Entry(INIT_STRUCT *pInitStruct);

/* Starts the components for the first handler, counts the others; answers the start result. */
RTS_RESULT InitComponents(void);
/* The last handler stops them: completely with bFinalShutDown, else partially (the manager
   stays loaded). 0 when nothing was stopped; 5 when the idle task did not end and the stop was
   skipped, so the components go on running for the next handler. */
RTS_RESULT ExitComponents(int bFinalShutDown);
RTS_RESULT ExitComponentsFinal(void);
/* 0; 2 for null, empty or 256 characters and more (the previous name stays). */
RTS_RESULT SetSettingsFileName(const char *pszSettingsFile);
RTS_RESULT DIVAdizoreGetInitResult(void);
void DIVAdizoreSetInitResult(RTS_RESULT NewResult);
/* Hook functions that see CH_INIT2 and CH_EXIT2; 1 when two are registered already. */
RTS_RESULT PLCHRegisterHookFunction(PF_HOOK_FUNCTION pfHookFunction);

/* The manager's loader hooks: only the linked-in block drivers and gateway transports are
   served (0); any other name answers 1 and nothing is loaded; 2 for a missing argument. */
RTS_RESULT MainLoadComponent(const char *pszName, const char *pszPath, RTS_HANDLE *phModule,
                             PF_COMPONENT_ENTRY *ppfComponentEntry);
RTS_RESULT MainUnloadComponent(const char *pszName, RTS_HANDLE hModule);

/* A component instance: a handler made through the exported interface, with the client
   information of this runtime; RTS_INVALID_HANDLE with 16 in *pResult when none can be made. */
RTS_HANDLE DIVAdizoreCreateInstance(RTS_RESULT *pResult);
/* Ends the instance's handler and gives the record back; 2 for 0 or RTS_INVALID_HANDLE. */
RTS_RESULT DIVAdizoreDeleteInstance(RTS_HANDLE hDivAdizore);

/* Test seam: the idle task's function (null: the real one, which raises CH_COMM_CYCLE). */
void PLCHSetIdleTaskFunction(PFSYS_TASK_FUNCTION pfIdle);

#ifdef __cplusplus
}
#endif
