/* ItfClient.c: a C caller of the Tavrin library, compiled against DIVAdizoreItf.h alone. It
 * connects to the controller simulator (a child process) directly over the router, loses and
 * regains it, connects with TLS accepting the simulator's certificate by its fingerprint, and
 * reads, writes and watches the simulator's variables.
 *
 *   tavrin_itf_client CTLSIM PKI-DIR WORK-DIR
 */
#define _POSIX_C_SOURCE 200809L
#include "DIVAdizoreItf.h"

#include <signal.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static int g_failures = 0;
/* A failed check is counted and the run goes on, so later code must cope with what failed before
   it, as the null tests around the echo reply do. The do-while makes the macro one statement,
   usable in an if without braces. */
#define CHECK(cond)                                                                                          \
    do {                                                                                                     \
        if (!(cond)) {                                                                                       \
            fprintf(stderr, "%s:%d: failed: %s\n", __FILE__, __LINE__, #cond);                               \
            g_failures++;                                                                                    \
        }                                                                                                    \
    } while (0)

/* Set once from the arguments at the start of main, before anything that reads them runs. */
static const char *g_sim;
static const char *g_pki;
static const char *g_work;
/* Atomic because the callbacks that write these may run on another thread while main polls them.
   The value -100 means that no state has been reported since the last reset. */
static atomic_int g_lastState = -100;
static atomic_int g_stateCalls = 0;
/* Not atomic: main fills it before the connect that leads to on_verify and leaves it alone until
   that handler has ended. */
static char g_expectedFingerprint[256];
static atomic_int g_verifyCalls = 0;

static void sleep_ms(long ms)
{
    /* The nanosecond part must stay below one second, so 1500 ms becomes 1 s and 500000000 ns. */
    struct timespec ts = {ms / 1000, (ms % 1000) * 1000000L};
    nanosleep(&ts, NULL);
}

/* Starts the simulator and reads its port from "READY 127.0.0.1:<port>". */
static pid_t start_sim(unsigned port, const char *script, int tls, unsigned *pPort)
{
    int fds[2];
    char szPort[16], szParent[16];
    if (pipe(fds) != 0)
        return -1;
    /* With port 0 the simulator settles the port itself, and the READY line tells the caller which
       one it got. */
    snprintf(szPort, sizeof szPort, "%u", port);
    snprintf(szParent, sizeof szParent, "%ld", (long)getpid());
    pid_t pid = fork();
    if (pid == 0) {
        /* The child's standard output becomes the write end of the pipe, which is where the parent
           looks for the READY line. */
        dup2(fds[1], 1);
        close(fds[0]);
        if (tls)
            execl(g_sim, g_sim, "--port", szPort, "--parent-pid", szParent, "--script", script, "--tls", g_pki,
                  (char *)NULL);
        else
            execl(g_sim, g_sim, "--port", szPort, "--parent-pid", szParent, "--script", script, (char *)NULL);
        /* Reached only when execl failed. _exit leaves out the exit handlers and the stdio buffers
           copied from the parent, which would otherwise be written twice. */
        _exit(127);
    }
    /* The parent must give up its own write end: otherwise a child that dies early would leave
       fgets waiting for ever instead of seeing the end of the file. A failed fork ends in the same
       error path. */
    close(fds[1]);
    FILE *out = fdopen(fds[0], "r");
    char line[128] = "";
    unsigned got = 0;
    if (out == NULL || fgets(line, sizeof line, out) == NULL || sscanf(line, "READY 127.0.0.1:%u", &got) != 1) {
        fprintf(stderr, "simulator did not start: %s\n", line);
        if (out != NULL)
            fclose(out);
        return -1;
    }
    fclose(out);
    *pPort = got;
    return pid;
}

static void stop_sim(pid_t pid)
{
    /* start_sim answers -1 on failure, and kill with -1 would signal every process this user may
       signal; 0 would reach the whole process group. */
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    /* Waits until the process is really gone, so its port can be taken again and no zombie stays
       behind. */
    waitpid(pid, NULL, 0);
}

static RTS_I32 on_state(RTS_UINTPTR h, RTS_I32 state)
{
    (void)h;
    atomic_store(&g_lastState, state);
    atomic_fetch_add(&g_stateCalls, 1);
    return 0;
}

/* The SHA-256 fingerprint of a PEM file, as the openssl command prints it. */
static int fingerprint(const char *pemFile, char *out, size_t size)
{
    char cmd[1024];
    snprintf(cmd, sizeof cmd, "openssl x509 -noout -fingerprint -sha256 -in '%s' 2>/dev/null", pemFile);
    FILE *p = popen(cmd, "r");
    if (p == NULL)
        return 0;
    out[0] = '\0';
    /* The line is kept with its newline. That does no harm, as both fingerprints that on_verify
       compares come from this function. */
    int ok = fgets(out, (int)size, p) != NULL;
    pclose(p);
    /* The equals sign stands between the label and the digest, so a line without one is not taken
       for a fingerprint. */
    return ok && strchr(out, '=') != NULL;
}

/* Decides by the fingerprint alone and disregards the library's own verdict: 0 accepts the
   certificate, 1 refuses it. A file that can't be written or a fingerprint that can't be made
   refuses as well. */
static RTS_I32 on_verify(RTS_UINTPTR h, const char *pszCert, RTS_UI32 ulSize, RTS_I32 lVerifyResult)
{
    (void)h;
    (void)lVerifyResult;
    atomic_fetch_add(&g_verifyCalls, 1);
    char file[1024], print[256];
    snprintf(file, sizeof file, "%s/peer.pem", g_work);
    FILE *f = fopen(file, "w");
    if (f == NULL)
        return 1;
    /* The size given by the library sets the length, so the text needs no terminator. */
    fwrite(pszCert, 1, ulSize, f);
    fclose(f);
    if (!fingerprint(file, print, sizeof print))
        return 1;
    return strcmp(print, g_expectedFingerprint) == 0 ? 0 : 1;
}

/* With want 1 it waits for the state to be reached, with want 0 for it to be left. The comparison
   yields 0 or 1, so want must be exactly one of these. A limit of 20000 ms means up to 200 polls. */
static int wait_state(RTS_UINTPTR h, int state, int want, long ms)
{
    for (long waited = 0; waited < ms; waited += 100) {
        if ((DIVAdizoreGetState(h) == state) == want)
            return 1;
        sleep_ms(100);
    }
    return 0;
}

static int file_has(const char *path, const char *part)
{
    FILE *f = fopen(path, "r");
    if (f == NULL)
        return 0;
    /* Static because 4 MiB is too much for a stack, which also means one caller at a time. Text
       beyond the buffer is not searched. A file that can't be opened counts as not having the
       text, so a log may be polled before it exists. */
    static char text[1 << 22];
    size_t n = fread(text, 1, sizeof text - 1, f);
    fclose(f);
    text[n] = '\0';
    return strstr(text, part) != NULL;
}

static atomic_int g_updates = 0;
static atomic_int g_changes = 0;

static RTS_I32 on_list(RTS_UINTPTR h, HCYCLIST hList, void *pCstData)
{
    (void)h;
    (void)hList;
    /* One function serves both kinds of callback; the user data given with the definition says
       which counter to raise. */
    atomic_fetch_add((atomic_int *)pCstData, 1);
    return 0;
}

static int wait_count(atomic_int *p, int atLeast, long ms)
{
    for (long waited = 0; waited < ms; waited += 10) {
        /* At least, not exactly: a cyclic list goes on calling, so the count may pass the mark
           between two polls. */
        if (atomic_load(p) >= atLeast)
            return 1;
        sleep_ms(10);
    }
    return 0;
}

/* Reads both variables with the one-shot read; 1 when they hold a and b. */
static int holds(RTS_UINTPTR h, char **names, const unsigned char *a, const unsigned char *b)
{
    PlcVarValueStruct **ppValues = NULL;
    RTS_UI32 n = 0;
    HVARLIST hRead = DIVAdizoreSyncReadVarsFromPlc(h, names, 2, &ppValues, &n);
    if (hRead == NULL)
        return 0;
    /* Compared before the release, since the values belong to the read list. The count is tested
       first, so no entry is touched that isn't there. */
    const int same = n == 2 && memcmp(ppValues[0]->byData, a, 4) == 0 && memcmp(ppValues[1]->byData, b, 4) == 0;
    CHECK(DIVAdizoreSyncReadVarsFromPlcReleaseValues(h, hRead) == 0);
    return same;
}

/* A handler of the direct kind to the simulator at that port. */
static RTS_UINTPTR make_handler(unsigned port, int encrypt, const char *logFile)
{
    PlcParameterStruct values[6];
    PlcParameterDescStruct params[6];
    char szPort[16];
    snprintf(szPort, sizeof szPort, "%u", port);
    const char *names[6] = {"IpAddress", "Port", "DontLoadSymbolsFromPlc", "User", "Password", "EncryptCommunication"};
    /* Runs parallel to names. A NULL text marks a numeric parameter, whose value is set by index
       after the loop, so a change of order here must be repeated there. */
    const char *texts[6] = {"127.0.0.1", NULL, NULL, "admin", "secret", NULL};
    memset(values, 0, sizeof values);
    memset(params, 0, sizeof params);
    for (int i = 0; i < 6; i++) {
        params[i].pszName = (char *)names[i];
        params[i].pParameter = &values[i];
        if (texts[i] != NULL) {
            values[i].Type = PLC_PT_STRING;
            values[i].Value.psz = (char *)texts[i];
        } else {
            values[i].Type = PLC_PT_ULONG;
        }
    }
    values[1].Value.dw = port;
    values[2].Value.dw = 1;
    values[5].Value.dw = (RTS_UI32)encrypt;
    PlcDeviceDescStruct device;
    memset(&device, 0, sizeof device);
    device.ulNumParams = 6;
    device.ppd = params;
    PlcConfigStruct config;
    memset(&config, 0, sizeof config);
    config.pszName = (char *)"Sim";
    config.it = IT_ARTI3;
    config.bActive = 1;
    config.bLogin = 1;
    /* The log is needed, not just useful: main follows the open channel and the reconnect cycles
       by its lines. */
    config.bLogToFile = 1;
    config.ulTimeout = 2000;
    config.ulNumTries = 1;
    config.ulReconnectTime = 1000;
    config.ulLogFilter = 0xFFFFFFFFu;
    return DIVAdizoreInit(&config, &device, logFile);
}

/* Returns 2 when the set-up fails, 1 when a check failed and 0 otherwise. The parts build on each
   other: they share one script file, and the variables are appended to it only for the last part. */
int main(int argc, char **argv)
{
    if (argc != 4) {
        fprintf(stderr, "usage: tavrin_itf_client CTLSIM PKI-DIR WORK-DIR\n");
        return 2;
    }
    /* All three paths are used after the chdir below, so they should be absolute; a relative one
       would be looked up from the working folder. */
    g_sim = argv[1];
    g_pki = argv[2];
    g_work = argv[3];
    /* The library reads DIVAdizore.ini in the working folder, as a user sets it up: its
       name service gives up on an address after two seconds, not ten, so the cycles
       while the controller is away and each direct open are short. */
    if (chdir(g_work) != 0)
        return 2;
    FILE *ini = fopen("DIVAdizore.ini", "w");
    if (ini == NULL)
        return 2;
    fputs("[CmpNameServiceClient]\nScanTimeSeconds=2\n", ini);
    fclose(ini);
    char script[1024], logFile[1024], serverPem[1024], otherPem[1024];
    snprintf(script, sizeof script, "%s/sim.txt", g_work);
    snprintf(logFile, sizeof logFile, "%s/client.log", g_work);
    snprintf(serverPem, sizeof serverPem, "%s/server/server.pem", g_pki);
    snprintf(otherPem, sizeof otherPem, "%s/ca/ca.pem", g_pki);
    FILE *s = fopen(script, "w");
    if (s == NULL)
        return 2;
    /* The user line must match the User and Password that make_handler sends. */
    fputs("auth-type 2\nuser admin secret\nsymbol-root App\n", s);
    fclose(s);
    /* A log from an earlier run could satisfy the searches for connection and reconnect lines. */
    remove(logFile);

    CHECK(DIVAdizoreGetVersion(0) == 0x03051114u);

    /* Direct connection, loss and return. */
    unsigned port = 0;
    pid_t sim = start_sim(0, script, 0, &port);
    CHECK(sim > 0);
    RTS_UINTPTR h = make_handler(port, 0, logFile);
    CHECK(h != 0);
    CHECK(DIVAdizoreGetVersion(h) == 0x03051114u);
    CHECK(DIVAdizoreSetConnectionCallbacks(h, on_state, NULL) == 0);
    CHECK(DIVAdizoreConnect(h, 0xFFFFFFFFu, 0, 1) == 0);
    CHECK(DIVAdizoreGetState(h) == STATE_RUNNING);
    CHECK(file_has(logFile, "CPLCComARTI3: Open() open channel successfull"));
    stop_sim(sim);
    /* Leaving STATE_RUNNING is what counts; which state follows is left open. */
    CHECK(wait_state(h, STATE_RUNNING, 0, 20000));
    /* Cycles go on, numbered, while the controller is away (each waits for the name service). */
    for (int i = 0; i < 300 && !file_has(logFile, "Reconnect[2]"); i++)
        sleep_ms(100);
    CHECK(file_has(logFile, "Reconnect[1]: Reconnect cycle begin"));
    CHECK(file_has(logFile, "Reconnect[2]"));
    /* Reset before the simulator returns, so a STATE_RUNNING seen later was reported after this
       point. Done after the start, it could wipe out that very report. */
    atomic_store(&g_lastState, -100);
    unsigned again = 0;
    /* The same port again, because the handler goes on trying the one it was configured with. */
    sim = start_sim(port, script, 0, &again);
    CHECK(sim > 0 && again == port);
    for (int i = 0; i < 300 && atomic_load(&g_lastState) != STATE_RUNNING; i++)
        sleep_ms(100);
    CHECK(atomic_load(&g_lastState) == STATE_RUNNING);
    CHECK(DIVAdizoreExit(h) == 0);
    /* The first exit ended the handle, so the second is answered like an unknown one. */
    CHECK(DIVAdizoreExit(h) == 1);
    CHECK(DIVAdizoreGetState(h) == DIVADIZORE_STATE_NO_INSTANCE);
    stop_sim(sim);

    /* TLS: the simulator's certificate is accepted by its fingerprint, another one is not. */
    const char *expected[2] = {serverPem, otherPem};
    /* The simulator starts the same way in both rounds and only the expected fingerprint differs:
       the server's own in round 0, that of the CA's certificate in round 1, which must not match. */
    for (int round = 0; round < 2; round++) {
        CHECK(fingerprint(expected[round], g_expectedFingerprint, sizeof g_expectedFingerprint));
        atomic_store(&g_verifyCalls, 0);
        sim = start_sim(0, script, 1, &port);
        CHECK(sim > 0);
        h = make_handler(port, 1, logFile);
        CHECK(h != 0);
        CHECK(DIVAdizoreSetConnectionCallbacks(h, NULL, on_verify) == 0);
        const RTS_I32 result = DIVAdizoreConnect(h, 0xFFFFFFFFu, 0, 1);
        /* Shows that the callback was asked, so the refusal in round 1 is not just a connection
           that failed before the certificate came up. */
        CHECK(atomic_load(&g_verifyCalls) > 0);
        if (round == 0) {
            CHECK(result == 0);
            CHECK(DIVAdizoreGetState(h) == STATE_RUNNING);
        } else {
            CHECK(result != 0);
            CHECK(DIVAdizoreGetState(h) != STATE_RUNNING);
        }
        CHECK(DIVAdizoreExit(h) == 0);
        stop_sim(sim);
    }
    /* Variables: read, written (the simulator holds them), and watched by a cyclic list. */
    FILE *v = fopen(script, "a");
    CHECK(v != NULL);
    if (v != NULL) {
        /* Appended so the login lines stay, and before the start that hands the script over. The
           bytes 01000000 and 02000000 are what a0 and b0 expect. */
        fputs("variable App.a 8 01000000\nvariable App.b 8 02000000\n", v);
        fclose(v);
    }
    sim = start_sim(0, script, 0, &port);
    CHECK(sim > 0);
    h = make_handler(port, 0, logFile);
    CHECK(h != 0);
    /* This connect asks for no symbols, so the writes below pass the sizes themselves. */
    CHECK(DIVAdizoreConnect(h, 0xFFFFFFFFu, 0, 0) == 0);
    char nameA[] = "App.a", nameB[] = "App.b";
    char *names[2] = {nameA, nameB};
    const unsigned char a0[4] = {1, 0, 0, 0}, b0[4] = {2, 0, 0, 0};
    unsigned char a1[4] = {0x10, 0x20, 0x30, 0x40}, b1[4] = {0x50, 0x60, 0x70, 0x80};
    unsigned char *values[2] = {a1, b1};
    RTS_UI32 sizes[2] = {4, 4};
    CHECK(holds(h, names, a0, b0));
    CHECK(DIVAdizoreSyncWriteVarsToPlc2(h, names, 2, values, sizes) == 0);
    CHECK(holds(h, names, a1, b1));

    RTS_I32 lResult = -99;
    HCYCLIST hList = DIVAdizoreCycDefineVarList3(h, names, 2, 20, on_list, (void *)&g_updates, on_list,
                                                 (void *)&g_changes, 0, &lResult);
    CHECK(hList != NULL && lResult == 0);
    /* Two calls show that the list repeats and did not just report its first values. */
    CHECK(wait_count(&g_updates, 2, 5000));
    /* Both counters are noted before the write, so that a callback arriving right after it is
       counted as new. */
    const int changesBefore = atomic_load(&g_changes);
    const int updatesBefore = atomic_load(&g_updates);
    unsigned char a2[4] = {0x99, 0, 0, 0};
    unsigned char *one[1] = {a2};
    CHECK(DIVAdizoreSyncWriteVarsToPlc2(h, names, 1, one, sizes) == 0);
    CHECK(wait_count(&g_changes, changesBefore + 1, 5000));
    CHECK(wait_count(&g_updates, updatesBefore + 1, 5000));
    PlcVarValueStruct **ppValues = NULL;
    RTS_UI32 n = 0;
    /* The access is held until the value has been looked at, not only during the call that hands
       out the pointers. */
    DIVAdizoreCycEnterVarAccess(h, hList);
    /* The list still returns both variables although only App.a was written. */
    CHECK(DIVAdizoreCycReadVars(h, hList, &ppValues, &n) == 0 && n == 2 && ppValues[0]->byData[0] == 0x99);
    DIVAdizoreCycLeaveVarAccess(h, hList);
    CHECK(DIVAdizoreCycDeleteVarList(h, hList) == 0);
    /* Taken once the delete has returned; from here on neither counter may move. */
    const int updatesAfter = atomic_load(&g_updates), changesAfter = atomic_load(&g_changes);
    /* Writes 0x10 where 0x99 stood, a real change that a living list would report. The 200 ms
       after it would hold ten cycles of 20. */
    CHECK(DIVAdizoreSyncWriteVarsToPlc2(h, names, 1, values, sizes) == 0);
    sleep_ms(200);
    CHECK(atomic_load(&g_updates) == updatesAfter && atomic_load(&g_changes) == changesAfter);
    CHECK(DIVAdizoreCycDeleteVarList(h, hList) == 3);

    /* A raw echo request (1/5, 100 bytes asked for) in the session of the connection; the
       reply holds bytes i mod 256 in its tag 0x53. */
    DeviceInfoTag3 *pDevice = NULL;
    CHECK(DIVAdizoreGetDeviceInfo3(h, &pDevice) == 0 && pDevice != NULL);
    /* Bytes 8 to 11 are left zero for the session id, and the count follows the 24 bytes, which
       makes a request of 28. */
    unsigned char echo[24] = {0x55, 0xCD, 0x10, 0x00, 0x01, 0x00, 0x05, 0x00, 0, 0, 0, 0,
                              0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x52, 0x84, 0x80, 0x00};
    unsigned char echoRequest[28];
    memcpy(echoRequest, echo, sizeof echo);
    const RTS_UI32 want = 100, session = pDevice != NULL ? pDevice->DeviceSessionId : 0;
    for (int i = 0; i < 4; i++) {
        /* Lowest byte first on every machine: the count 100 goes out as 0x64, 0, 0, 0. */
        echoRequest[8 + i] = (unsigned char)(session >> (8 * i));
        echoRequest[24 + i] = (unsigned char)(want >> (8 * i));
    }
    /* A null pointer with size 0 makes the library allocate the reply, which the caller then has
       to free. */
    unsigned char *pbyReply = NULL;
    RTS_UI32 ulReply = 0;
    CHECK(DIVAdizoreSyncSendService(h, echoRequest, sizeof echoRequest, &pbyReply, &ulReply) == 0);
    CHECK(pbyReply != NULL && ulReply >= 16 + 100);
    /* Repeated as a condition because CHECK doesn't stop the run, and the reads below need at
       least 116 bytes. */
    if (pbyReply != NULL && ulReply >= 16 + 100) {
        /* The data run of 100 bytes 0, 1, 2, ... ends the reply. */
        const unsigned char *pData = pbyReply + ulReply - 100;
        int same = 1;
        for (int i = 0; i < 100; i++)
            same = same && pData[i] == (unsigned char)(i % 256);
        CHECK(same);
        /* The answer carries the request's group with the top bit set, 0x01 becoming 0x81, and the
           same service number 5. */
        CHECK(pbyReply[4] == 0x81 && pbyReply[6] == 5);
    }
    free(pbyReply);
    CHECK(DIVAdizoreExit(h) == 0);
    stop_sim(sim);

    if (g_failures == 0)
        printf("all checks passed\n");
    return g_failures == 0 ? 0 : 1;
}
