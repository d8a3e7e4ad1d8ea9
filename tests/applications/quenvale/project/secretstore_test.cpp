#include <gtest/gtest.h>

#include "qvelcredentialstore.h"

// Against a real Secret Service (a fresh keyring daemon of the wrapper script).
// Containers differ: without a working service the test skips and says why.
TEST(SecretCredentialStore, KeepsUserAndUrlApart)
{
    QvelSecretCredentialStore store;
    if (!store.write("opc.tcp://probe", "probe", "probe") || store.read("opc.tcp://probe", "probe") != "probe")
        GTEST_SKIP() << "no usable Secret Service (D-Bus session or keyring daemon missing)";
    store.remove("opc.tcp://probe", "probe");

    ASSERT_TRUE(store.write("c", "a@b", "first"));
    ASSERT_TRUE(store.write("b@c", "a", "second"));
    EXPECT_EQ(store.read("c", "a@b"), "first");
    EXPECT_EQ(store.read("b@c", "a"), "second");
    ASSERT_TRUE(store.write("c", "a@b", "replaced"));
    EXPECT_EQ(store.read("c", "a@b"), "replaced");
    store.remove("c", "a@b");
    EXPECT_EQ(store.read("c", "a@b"), "");
    EXPECT_EQ(store.read("b@c", "a"), "second");
    store.remove("b@c", "a");
}
