#include "CertFixture.h"

#include <dirent.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace certtest {

std::vector<std::string> CertFixture::files(const std::string &folder) const
{
    std::vector<std::string> out;
    DIR *d = opendir((dir.path() + "/" + folder).c_str());
    if (d == nullptr)
        return out;
    while (dirent *e = readdir(d))
        if (e->d_name[0] != '.')
            out.push_back(e->d_name);
    closedir(d);
    std::sort(out.begin(), out.end());
    return out;
}

void CertFixture::plant(const std::string &sub, X509 *c) const
{
    run("mkdir -p '" + dir.path() + "/" + sub + "'");
    writeFile(dir.path() + "/" + sub + "/" + thumbprint(c) + ".der", der(c));
}

Name::Name(std::initializer_list<std::pair<const char *, const char *>> rows)
{
    name.numOfEntries = (RTS_UI32)rows.size();
    name.entries = static_cast<RtsX509NameEntry *>(calloc(rows.size() + 1, sizeof(RtsX509NameEntry)));
    size_t i = 0;
    for (const auto &r : rows) {
        ASN1_OBJECT *o = OBJ_txt2obj(r.first, 0);
        name.entries[i].id.length = (RTS_UI32)OBJ_length(o);
        memcpy(name.entries[i].id.data.aOID, OBJ_get0_data(o), OBJ_length(o));
        ASN1_OBJECT_free(o);
        name.entries[i].value = strdup(r.second);
        ++i;
    }
}

Name::~Name()
{
    RtsX509CertNameClear(&name);
}

} // namespace certtest
