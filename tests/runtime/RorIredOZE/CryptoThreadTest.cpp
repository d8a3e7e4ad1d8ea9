// The threading and entropy port: run-once from two threads, exclusive locks also for readers,
// per-thread values of a local key, atomic addition, and the entropy pool filled from the
// registered provider (nothing without one, nothing from one that fails).
#include "CryptoKeys.h"
#include "CryptoThread.h"
#include "rtstest/CryptoTestKit.h"

#include "CmpEventMgr.h"
#include "SysTask.h"

#include <openssl/evp.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace cryptotest;

namespace {

// Each test calls startWith as its first step, because the tests differ in whether an entropy
// provider is among the components.
class Port : public CryptoRuntime
{
protected:
    // The task layer keeps the thread-local storage; the provider is optional.
    void startWith(bool provider)
    {
        std::string ini = dir.write("rt.cfg", "[SysCrypto]\n");
        auto rows = rtstest::coreComponents();
        rows.push_back({"SysTask", SysTask__Entry, 0});
        if (provider)
            rows.push_back({"SysCrypto", SysCrypto__Entry, 0});
        rows.push_back({"RorIredOZE", RorIredOZE__Entry, 0});
        (void)startCm(rows, CM_INIT_SETTINGS_OPTIONAL, ini.c_str());
    }
};

// Atomic, because the test's threads write and read both values. Nothing resets them, so the exact
// count of 1 relies on slowInit serving a single test.
std::atomic<int> g_inits{0};
std::atomic<bool> g_initDone{false};

// Counts first and raises the flag 20 ms later, so the second thread can arrive while the first is
// still inside. A run-once that let it through early would find g_initDone still false.
void slowInit()
{
    g_inits++;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    g_initDone = true;
}

TEST_F(Port, RunOnceCallsTheInitialiserOnceAndBothWaitForIt)
{
    startWith(true);
    RtsCryptoOnce once = 0;
    std::atomic<int> sawDone{0};
    auto body = [&] {
        EXPECT_EQ(RtsOpenSSL_THREAD_run_once(&once, slowInit), 1);
        // Read straight after the return, so a total of 2 means that neither thread got past
        // before the initialiser had finished.
        if (g_initDone)
            sawDone++;
    };
    std::thread a(body), b(body);
    a.join();
    b.join();
    EXPECT_EQ(g_inits.load(), 1);
    EXPECT_EQ(sawDone.load(), 2);
    EXPECT_EQ(__atomic_load_n(&once, __ATOMIC_ACQUIRE), 2u);
    // The control word stands at 2 by now, so this third call reports success without running
    // slowInit and the count stays at 1.
    EXPECT_EQ(RtsOpenSSL_THREAD_run_once(&once, slowInit), 1);
    EXPECT_EQ(g_inits.load(), 1);
}

TEST_F(Port, AReadLockKeepsOtherReadersOutAndIsRecursive)
{
    startWith(true);
    RtsCryptoLock *lock = RtsOpenSSL_THREAD_lock_new();
    ASSERT_NE(lock, nullptr);
    EXPECT_EQ(RtsOpenSSL_THREAD_read_lock(lock), 1);
    EXPECT_EQ(RtsOpenSSL_THREAD_read_lock(lock), 1); // the same thread again
    std::atomic<bool> entered{false};
    std::thread other([&] {
        RtsOpenSSL_THREAD_read_lock(lock);
        entered = true;
        RtsOpenSSL_THREAD_unlock(lock);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_FALSE(entered.load());
    EXPECT_EQ(RtsOpenSSL_THREAD_unlock(lock), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(entered.load()); // still held once
    // Matches the second read_lock: the depth goes from 2 over 1 to 0, and only then may the other
    // thread enter. A join before this line would never return.
    EXPECT_EQ(RtsOpenSSL_THREAD_unlock(lock), 1);
    other.join();
    EXPECT_TRUE(entered.load());
    RtsOpenSSL_THREAD_lock_free(lock);
    RtsOpenSSL_THREAD_lock_free(nullptr);
}

TEST_F(Port, LocalKeysIdsAndAtomicAddition)
{
    startWith(true);
    RtsCryptoThreadLocal key = RTS_INVALID_HANDLE;
    ASSERT_EQ(RtsOpenSSL_THREAD_init_local(&key, nullptr), 1);
    int mine = 1, theirs = 2;
    EXPECT_EQ(RtsOpenSSL_THREAD_set_local(&key, &mine), 1);
    RtsCryptoThreadId self = RtsOpenSSL_THREAD_get_current_id();
    // The new thread starts with null although the main thread has set a value, and its own set
    // must not reach back: after the join the main thread still reads &mine.
    std::thread t([&] {
        EXPECT_EQ(RtsOpenSSL_THREAD_get_local(&key), nullptr);
        EXPECT_EQ(RtsOpenSSL_THREAD_set_local(&key, &theirs), 1);
        EXPECT_EQ(RtsOpenSSL_THREAD_get_local(&key), &theirs);
        EXPECT_EQ(RtsOpenSSL_THREAD_compare_id(RtsOpenSSL_THREAD_get_current_id(), self), 0);
    });
    t.join();
    EXPECT_EQ(RtsOpenSSL_THREAD_get_local(&key), &mine);
    EXPECT_EQ(RtsOpenSSL_THREAD_compare_id(RtsOpenSSL_THREAD_get_current_id(), self), 1);
    EXPECT_EQ(RtsOpenSSL_THREAD_get_local(nullptr), nullptr);
    EXPECT_EQ(RtsOpenSSL_THREAD_set_local(nullptr, &mine), 0);
    EXPECT_EQ(RtsOpenSSL_THREAD_cleanup_local(&key), 1);

    int value = 10, result = 0;
    // result receives the sum, 10 + 5 = 15, not the value before it. The null lock shows that the
    // addition needs none from the caller.
    EXPECT_EQ(RtsOpenSSL_atomic_add(&value, 5, &result, nullptr), 1);
    EXPECT_EQ(result, 15);
    EXPECT_EQ(value, 15);
    EXPECT_EQ(RtsOpenSSL_get_fork_id(), 0);
    EXPECT_EQ(RtsOpenSSL_init_fork_handlers(), 0);
}

// pool points into buf of the same object, so a copied Pool would still fill the first one's
// buffer. It starts empty and wants 256 bits of entropy.
struct Pool
{
    RTS_UI8 buf[64] = {};
    RtsRandPool pool{buf, 0, sizeof buf, 0, 256};
};

TEST_F(Port, TheEntropyPoolFillsFromTheProvider)
{
    startWith(true);
    Pool p;
    EXPECT_EQ(RtsOpenSSL_rand_pool_acquire_entropy(&p.pool), 256u);
    EXPECT_EQ(p.pool.len, 32u); // 8 bytes at a time, full entropy each
    EXPECT_EQ(RtsRandPoolBytesNeeded(&p.pool), 0u);
    // The nonce takes 16 bytes, from 32 to 48, which leaves 16 of the 64 for additional data;
    // after one such call the next finds no room.
    EXPECT_EQ(RtsOpenSSL_rand_pool_add_nonce_data(&p.pool), 1);
    EXPECT_EQ(p.pool.len, 48u);
    EXPECT_EQ(p.pool.entropy, 256u); // no credit for the nonce
    EXPECT_EQ(RtsOpenSSL_rand_pool_add_additional_data(&p.pool), 1);
    EXPECT_EQ(RtsOpenSSL_rand_pool_add_additional_data(&p.pool), 0); // full
}

TEST_F(Port, WithoutAProviderOrWithAFailingOneThePoolStaysAsItWas)
{
    startWith(false);
    Pool p;
    // Not zero, so that an untouched value can be told from one reset to 0.
    p.pool.entropy = 8;
    EXPECT_EQ(RtsOpenSSL_rand_pool_acquire_entropy(&p.pool), 8u);
    EXPECT_EQ(p.pool.len, 0u);

    // static, because a member function of a local struct can't reach automatic variables of the
    // test.
    static int s_calls = 0;
    struct Failing
    {
        static RTS_RESULT get(RTS_HANDLE, RTS_UI8 *, RTS_UI32 *, RTS_UI32 *)
        {
            s_calls++;
            return ERR_FAILED;
        }
    };
    // static too: its address is the provider handle, and the component is still running when the
    // test body ends.
    static ICmpCryptoProvider itf{nullptr, Failing::get};
    CryptoProvider reg{};
    reg.structSize = sizeof reg;
    reg.hProvider = (RTS_HANDLE)&itf;
    EXPECT_EQ(CryptoRegisterProvider(&reg), (RTS_RESULT)ERR_OK);
    s_calls = 0;
    EXPECT_EQ(RtsOpenSSL_rand_pool_acquire_entropy(&p.pool), 8u);
    EXPECT_EQ(s_calls, 1);
    EXPECT_EQ(p.pool.len, 0u);
}

// Threads filing, finding and releasing keys at once: every handle finds its own key until it
// is released, and nothing is left behind.
TEST_F(Port, TheKeyTableServesThreadsAtOnce)
{
    startWith(true);
    EVP_PKEY *pKey = nullptr;
    ASSERT_EQ(RorIredOZERSAGenerateKeyPair(0, &pKey), (RTS_RESULT)ERR_OK);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; t++)
        threads.emplace_back([pKey] {
            for (int i = 0; i < 50; i++) {
                RtsCryptoKey k{};
                ASSERT_EQ(RorIredOZEStoreAsymmetricKey(pKey, EvpKeyType_AsymmetricKeyPair, 0, &k),
                          (RTS_RESULT)ERR_OK);
                EXPECT_EQ(RorIredOZEGetAsymmetricKey(&k, nullptr), pKey);
                // CryptoKeyExit takes k; the copy still carries the handle, so the lookup below
                // asks for a released entry while other threads file new ones.
                RtsCryptoKey copy = k;
                EXPECT_EQ(CryptoKeyExit(&k), (RTS_RESULT)ERR_OK);
                EXPECT_EQ(RorIredOZEGetAsymmetricKeyEntry(&copy), nullptr);
            }
        });
    for (auto &t : threads)
        t.join();
    RTS_RESULT r = ERR_FAILED;
    RtsCryptoKey last{};
    ASSERT_EQ(RorIredOZEStoreAsymmetricKey(pKey, EvpKeyType_PublicKey, 0, &last), (RTS_RESULT)ERR_OK);
    EXPECT_EQ(CryptoGetAsymmetricKeyLength(last, &r), 2048u);
    EXPECT_EQ(CryptoKeyExit(&last), (RTS_RESULT)ERR_OK);
    EVP_PKEY_free(pKey); // the table held references of its own
}

// A task that leaves drops OpenSSL's state of its thread; the thread can use OpenSSL again after.
TEST_F(Port, ATaskLeavingStopsOpensslOnItsThread)
{
    startWith(true);
    RTS_RESULT r = ERR_FAILED;
    RTS_HANDLE evt = EventOpen(EVT_TaskLeave, CMPID_SysTask, &r);
    ASSERT_FALSE(RTS_HANDLE_IS_BAD(evt));
    std::thread t([&] {
        std::vector<RTS_UI8> buf(16);
        RtsByteString s = empty(buf);
        EXPECT_EQ(CryptoGenerateRandomNumber(16, &s), (RTS_RESULT)ERR_OK);
        // Posted from the thread that has just used OpenSSL, because OpenSSL drops per-thread
        // state only for the calling thread.
        EXPECT_EQ(EventPost2(evt, 1, 1, nullptr), (RTS_RESULT)ERR_OK);
        s = empty(buf);
        EXPECT_EQ(CryptoGenerateRandomNumber(16, &s), (RTS_RESULT)ERR_OK);
    });
    t.join();
    EXPECT_EQ(EventClose(evt), (RTS_RESULT)ERR_OK);
}

} // namespace
