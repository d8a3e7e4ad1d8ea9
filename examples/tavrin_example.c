/* tavrin_example.c: the Tavrin library from C. Connects to the V3 simulation of a symbol file,
 * writes two variables, reads them back, watches one of them with a cyclic list for a few
 * updates, and disconnects.
 *
 *   tavrin_example SYMBOL-FILE.xml
 */
#define _POSIX_C_SOURCE 200809L
#include "DIVAdizoreItf.h"

#include <stdatomic.h>
#include <stdio.h>
#include <string.h>
#include <time.h>

/* Atomic because the callback may count while main reads, possibly from another thread. */
static atomic_int g_updates = 0;

static RTS_I32 on_update(RTS_UINTPTR hDIVAdizore, HCYCLIST hCycList, void *pCstData)
{
    (void)hDIVAdizore;
    (void)hCycList;
    (void)pCstData;
    atomic_fetch_add(&g_updates, 1);
    return 0;
}

static void sleep_ms(long ms)
{
    /* tv_nsec must stay below one second: 1250 ms becomes 1 s and 250000000 ns. A signal can end
       the sleep early, which the polling loop in main tolerates. */
    struct timespec ts = {ms / 1000, (ms % 1000) * 1000000L};
    nanosleep(&ts, NULL);
}

/* Exit codes: 2 for a wrong command line, 1 when a step fails or a value differs, 0 when the
   values came back equal. */
int main(int argc, char **argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: tavrin_example SYMBOL-FILE.xml\n");
        return 2;
    }
    RTS_UINTPTR h = DIVAdizoreInit2(IT_SIMULATION3, NULL);
    if (h == 0) {
        fprintf(stderr, "no instance\n");
        return 1;
    }
    RTS_I32 r = DIVAdizoreConnectToSimulation3(h, argv[1], 1, 0xFFFFFFFFu);
    if (r != 0 || DIVAdizoreGetState(h) != STATE_RUNNING) {
        fprintf(stderr, "connect failed: %d (state %d)\n", (int)r, DIVAdizoreGetState(h));
        DIVAdizoreExit(h);
        return 1;
    }

    char counter[] = "Machine.PLC_PRG.counter", setpoint[] = "Machine.PLC_PRG.setpoint";
    /* The names are char arrays, not literals, because this table holds plain char pointers. */
    char *names[2] = {counter, setpoint};
    RTS_I32 counterValue = 4711;
    float setpointValue = 21.5f;
    /* Values travel as raw bytes, so the pointer and the size at the same index must describe the
       same variable. */
    unsigned char *values[2] = {(unsigned char *)&counterValue, (unsigned char *)&setpointValue};
    RTS_UI32 sizes[2] = {sizeof counterValue, sizeof setpointValue};
    /* From here a failure clears ok instead of returning, so the later steps and the disconnect
       still run. */
    int ok = 1;
    r = DIVAdizoreSyncWriteVarsToPlc2(h, names, 2, values, sizes);
    if (r != 0) {
        fprintf(stderr, "write failed: %d\n", (int)r);
        ok = 0;
    }
    printf("wrote %s = %d, %s = %g\n", counter, (int)counterValue, setpoint, (double)setpointValue);

    PlcVarValueStruct **ppValues = NULL;
    RTS_UI32 n = 0;
    HVARLIST hRead = DIVAdizoreSyncReadVarsFromPlc(h, names, 2, &ppValues, &n);
    if (hRead == NULL || n != 2) {
        fprintf(stderr, "read failed\n");
        ok = 0;
    } else {
        RTS_I32 counterRead;
        float setpointRead;
        /* memcpy makes no demand on the alignment of byData. The values are copied out before the
           list that holds them is released. */
        memcpy(&counterRead, ppValues[0]->byData, sizeof counterRead);
        memcpy(&setpointRead, ppValues[1]->byData, sizeof setpointRead);
        printf("read  %s = %d, %s = %g\n", counter, (int)counterRead, setpoint, (double)setpointRead);
        /* 21.5 has an exact binary form, so a float that came back unchanged compares equal. */
        ok = ok && counterRead == counterValue && setpointRead == setpointValue;
        DIVAdizoreSyncReadVarsFromPlcReleaseValues(h, hRead);
    }

    RTS_I32 lResult = 0;
    HCYCLIST hList = DIVAdizoreCycDefineVarList3(h, names, 1, 50, on_update, NULL, NULL, NULL, 0, &lResult);
    if (hList == NULL) {
        fprintf(stderr, "cyclic list refused: %d\n", (int)lResult);
        ok = 0;
    } else {
        /* Waits about 200 times 10 ms, or two seconds, at most, and stops as soon as three updates
           have come. */
        for (int i = 0; i < 200 && atomic_load(&g_updates) < 3; i++)
            sleep_ms(10);
        printf("cyclic list: %d updates\n", atomic_load(&g_updates));
        ok = ok && atomic_load(&g_updates) >= 3;
        /* The list goes before the connection and the instance it was defined on. */
        DIVAdizoreCycDeleteVarList(h, hList);
    }

    DIVAdizoreDisconnect(h);
    DIVAdizoreExit(h);
    printf(ok ? "values equal\n" : "values differ\n");
    return ok ? 0 : 1;
}
