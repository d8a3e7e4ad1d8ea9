// FuzzRuntime.h: the cryptography component under the real manager for fuzz targets, started
// once per process with its PKI folders in a fresh temporary folder.
#pragma once

#include "rtstest/CryptoTestKit.h"

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace fuzzrt {

// The runtime's folder; the runtime runs until the process exits and is stopped then.
inline const std::string &start()
{
    static const std::string s_dir = [] {
        char tmpl[] = "/tmp/rts_crypto_fuzz_XXXXXX";
        if (mkdtemp(tmpl) == nullptr)
            std::abort();
        std::string dir = tmpl;
        SysCryptoOsSetCalls(&cryptotest::kPool);
        SysCryptoOsSetDefaultSource((dir + "/hwrng").c_str());
        std::string ini = dir + "/rt.cfg";
        std::ofstream(ini) << "[SysFile]\nPlaceholderFilePath.1=" << dir << "/pki, $.pki$\nPlaceholderFilePath.2="
                           << dir << "/cert, $cert$\n[SysCrypto]\n[RorIredOZE]\n";
        static std::vector<StaticComponent> rows = rtstest::coreComponents();
        rows.push_back({"SysFile", SysFile__Entry, 0});
        rows.push_back({"SysDir", SysDir__Entry, 0});
        rows.push_back({"SysCrypto", SysCrypto__Entry, 0});
        rows.push_back({"RorIredOZE", RorIredOZE__Entry, 0});
        rows.push_back({"", nullptr, 0});
        if (CMInit3(ini.c_str(), rows.data(), CM_INIT_SETTINGS_OPTIONAL) != ERR_OK ||
            RorIredOZEGetState() != RORIREDOZE_STATE_RUNNING)
            std::abort();
        // Stopped before the statics it fills are destroyed, so what it holds is released.
        std::atexit([] { CMExit(); });
        return dir;
    }();
    return s_dir;
}

} // namespace fuzzrt
