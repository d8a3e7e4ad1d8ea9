/* The reader-writer lock over the file component's path configuration. Readers may nest
 * (the default lock prefers readers); a writer never calls a reader. */
#include "SysFileInternal.h"

#include <pthread.h>

static pthread_rwlock_t s_cfgLock = PTHREAD_RWLOCK_INITIALIZER;

void SysFileCfgRead(void)
{
    pthread_rwlock_rdlock(&s_cfgLock);
}

void SysFileCfgWrite(void)
{
    pthread_rwlock_wrlock(&s_cfgLock);
}

void SysFileCfgDone(void)
{
    pthread_rwlock_unlock(&s_cfgLock);
}
