// V3Responder.h: a controller's service side over binary tags: it reads a request (header
// 0xCD55 in either byte order), answers with the reply group (request group + 0x80) in the
// request's byte order, and keeps a small scripted state: identity, session and
// authentication type, users, logout, project time stamp. A script per service replaces
// any reply.
#pragma once

#include "CmpBinTagUtil.h"
#include "ctlsim/Codec.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace ctlsim {

constexpr std::uint16_t kV3HeaderTag = 0xCD55;

struct V3Tag
{
    std::uint32_t parent;  // 0xFFFFFFFF at top level
    std::uint32_t id;
    Bytes content;
};

struct V3Request
{
    bool bigEndian = false;
    std::uint16_t group = 0;
    std::uint16_t service = 0;
    std::uint32_t sessionId = 0;
    std::vector<V3Tag> tags;  // data tags in order, with their parent's id
    const V3Tag *find(std::uint32_t id) const;
};

// Reads a request; empty on success, else what is wrong with it.
std::string parseV3(const Bytes &message, V3Request &out);

// Writes a service with the project's tag writer; the tags are added by the callback.
class V3Writer
{
public:
    V3Writer(bool bigEndian, std::uint32_t sessionId, std::uint16_t group, std::uint16_t service);
    void u16(std::uint32_t tag, std::uint16_t v);
    void u32(std::uint32_t tag, std::uint32_t v);
    void u32s(std::uint32_t tag, const std::vector<std::uint32_t> &v);
    void blob(std::uint32_t tag, const Bytes &content);
    // Content starting at a position p with p mod 4 = remainder, zero-filled to 4 bytes.
    void aligned(std::uint32_t tag, const Bytes &content, std::uint16_t remainder);
    // Without fill bytes, so the tag is exactly as long as its content (malformed replies).
    void unpadded(std::uint32_t tag, const Bytes &content);
    void text(std::uint32_t tag, const std::string &s, std::uint16_t remainder = 0);
    void open(std::uint32_t tag);
    void close(std::uint32_t tag);
    Bytes finish();

private:
    void data(std::uint32_t tag, const Bytes &content, std::uint16_t remainder = 0);
    bool m_big;
    std::vector<std::uint32_t> m_buffer;  // 4-byte aligned for the writer
    BINTAGWRITER m_writer{};
};

// The well-known key of login type 1.
constexpr char kDefaultScrambleKey[] = "Kq3Lm8Wz!xV5bN2cYp7Hs&Jd4Gf9Tr6A";

// The scrambling of login type 1 with a 32-character key; its inverse is the same operation.
Bytes scramblePassword(const std::string &password, std::uint32_t challenge,
                       const std::string &key = kDefaultScrambleKey);
std::string unscramblePassword(const Bytes &scrambled, std::uint32_t challenge,
                               const std::string &key = kDefaultScrambleKey);

// Login type 2 as the client does it: the password in a 60-byte zero block, its first bytes
// combined with the nonce, encrypted with the PEM public key by RSA-OAEP with SHA-256.
// Empty when the key cannot be used.
Bytes encryptLoginPassword(const std::string &publicKeyPem, const std::string &password, const Bytes &nonce);

// One variable of the controller's store; its handle is its index + 1.
struct V3Variable
{
    std::string name;
    std::uint32_t typeClass = 8;  // DINT
    Bytes value;                  // as the controller holds it; its size is the variable's
    std::uint16_t defineError = 0;  // answered in tag 28 of a definition instead (15: too large)
};

// One node of the symbol tree of services 9/7 to 9/10: a branch with children, or a leaf.
struct V3Symbol
{
    std::string name;  // bare, without its parent's
    bool branch = false;
    std::vector<V3Symbol> children;
    std::uint32_t interfaceNumber = 1;  // of a root: answered with its interface tag
    std::uint32_t typeClass = 7, access = 3, size = 2, typeNode = 0;
    std::uint32_t node = 0, flags = 0;  // answered (tags 31, 68) when not 0
    bool withoutTail = false;            // a leaf tag without interface and type node
    std::string mappedAddress;           // 9/10
    bool failsBrowse = false;            // a branch whose 9/8 gets no reply
};

// A type description of 9/9. Arrays: size, native size, element type node, dimension count
// and three bounds; structures: size, native size and members; others: size and swap size.
struct V3TypeDesc
{
    struct Member
    {
        std::string name;
        std::uint32_t typeClass = 7, access = 3, size = 2, interfaceNumber = 1, typeNode = 0, node = 0, offset = 0;
    };
    std::uint32_t typeClass = 7;
    std::uint32_t size = 2, second = 2;  // native size, or swap size
    std::uint32_t elementTypeNode = 0;
    std::int16_t dimensions = 1;
    std::int32_t bounds[3][2] = {{0, 0}, {0, 0}, {0, 0}};
    std::vector<Member> members;
    int announcedMembers = -1;  // -1: as many as there are
};

// One application of the controller.
struct V3Application
{
    std::string name;
    std::uint32_t state = 1;  // 1 running, 2 stopped, 3 stopped at a breakpoint
    Bytes codeGuid = Bytes(16, 0xC1), dataGuid = Bytes(16, 0xD1);
    bool bootRegistered = false;
    bool forced = false;               // forced values are set
    std::uint16_t bootProjectResult = 0, archiveResult = 0;
    std::string project = "Project", title = "Title", version = "1.0", author = "Author",
                description = "Description", profile = "Profile";
    std::uint32_t lastChanges = 0x11223344;
};

class V3Responder
{
public:
    using Script = std::function<Bytes(const V3Request &request)>;

    struct Identity
    {
        std::uint32_t targetType = 0x1000, targetId = 0x10000001, targetVersion = 0x03050A00;
        std::string deviceName = "Simulated controller", vendorName = "Test", nodeName = "ctlsim";
        std::uint32_t coreVersion = 0x03051100;
        std::uint32_t flags = 0;
        std::uint16_t channels = 4;
    };

    Identity identity;
    std::uint32_t authType = 1;
    std::uint32_t nextSessionId = 0x2001;
    std::map<std::string, std::string> users{{"admin", "secret"}};
    // The key login type 1 is checked with; a key of another length counts as the default.
    std::string scrambleKey = kDefaultScrambleKey;
    std::uint32_t projectTimestamp = 0x5A5A0001;
    // Login type 2: the nonce of step 1; the RSA key is made on first use. Making it takes
    // keyDelayMs longer, as it may on a busy machine.
    Bytes nonce{0x4E, 0x6F, 0x6E, 0x63, 0x65, 0x21, 0x07, 0x99, 0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x80};
    std::uint32_t keyDelayMs = 0;
    std::string publicKeyPem();
    // The variable store of the list services: define 9/1, delete 9/2, read 9/3, write 9/4.
    std::vector<V3Variable> variables;
    std::uint32_t listFlagsAdded = 0x210;  // extendable, consistent access
    std::size_t maxDefinePerReply = 0;     // variables answered per define (0: all), then 27
    std::size_t maxReadBytes = 0x3000;     // value bytes per read reply; larger values go in pieces
    std::uint32_t maxPieceTaken = 0;       // bytes a write takes of a piece (0: all)
    bool descriptorFirst = false;          // a write's descriptor (tag 38) before its result, not after
    std::size_t lists() const { return m_lists.size(); }
    // The handles of the lists and the variable handles of one (empty when unknown); removal
    // of variables 9/11; readResult answers every read in tag 20 instead of the values.
    std::vector<std::uint32_t> listHandles() const;
    std::vector<std::uint32_t> listVariables(std::uint32_t handle) const;
    std::int16_t readResult = 0;
    // The application services of group 2: login 2/1 and logout 2/2, start 2/16, stop 2/17,
    // reset 2/18, state 2/20, list 2/24, forced values 2/33, boot reload 2/38 and register
    // 2/39, file consistency 2/40, application 2/41 and project information 2/49.
    std::vector<V3Application> applications;
    std::int16_t appLoginResult = 0;                       // tag 16 of a login's container
    std::vector<std::pair<std::uint32_t, std::uint16_t>> resets;  // (session, option)
    std::size_t openAppSessions() const { return m_appSessions.size(); }
    // Device services of group 1: operation mode 1/7 and 1/6, origin reset 1/4 and its
    // configuration 1/11, rename 1/9; the settings service 6/4 and 6/5 over a store of
    // "component.key" texts. A reset of an application with option 2 removes it.
    std::uint32_t opMode = 1;                 // debug
    bool hasOpModes = true, hasResetConfig = true, hasRename = true;
    std::int16_t opModeChangeResult = 0;
    std::uint32_t resetOptions = 7, resetRights = 3;
    std::vector<std::string> resetDescriptions{"User Management", "PlcLogic", "Certificates"};
    std::vector<std::uint32_t> originResets;
    bool originResetKeepsApplications = false;  // a controller whose origin reset removes nothing
    std::map<std::string, std::string> settings{{"SysTarget.NodeName", "ctlsim"}};
    // Retain save 2/54 and restore 2/55: the files saved, each "<application>.ret" unless the
    // request names one ("Backup<state>.ret" for a backup state); a restore of a missing file
    // answers 50. A name set here is answered instead of the file's.
    std::vector<std::string> retainFiles;
    std::string retainReplyName;
    // The file services of group 8 over an in-memory tree: delete 8/14, rename 8/15, create,
    // delete and rename a directory 8/16 to 8/18. Each answers tag 8: 0, or 1 when the file or
    // directory is missing (or already there).
    std::map<std::string, Bytes> files;
    std::set<std::string> directories;
    // Listing 8/12 of the entries directly below a directory ("" the root), listPage entries
    // per reply (0: all) continued by handle; endlessListing answers "more follows" forever.
    std::size_t listPage = 0;
    bool endlessListing = false;
    // Extra bits listed with a directory (tag 17), by its full name.
    std::map<std::string, std::uint32_t> directoryExtras;
    // Transfers: download start 8/2, block 8/4, upload start 8/5, block 8/7, finish 8/8 (a
    // download is stored only when its CRC-32 and size match), abort 8/9. Uploads go in
    // blocks of uploadBlock bytes; uploadWithoutData answers blocks without their data.
    std::size_t uploadBlock = 1000;
    bool uploadWithoutData = false;
    std::vector<std::uint16_t> transferEnds;  // 8 or 9, per finished transfer
    std::size_t openTransfers() const { return m_transfers.size(); }
    // The symbol tree: root branches (9/7 answers them with their interfaces), browsed by
    // 9/8 in pages of browsePage children (0: all) continued by result 27; 9/9 answers the
    // type descriptions by type node, membersPerReply members a reply (0: all) continued by
    // tag 61; 9/10 the mapped address of a leaf. rootResult is tag 20 of 9/7.
    std::vector<V3Symbol> roots;
    std::map<std::uint32_t, V3TypeDesc> types;
    std::size_t browsePage = 0, membersPerReply = 0;
    std::int16_t rootResult = 0;
    // Monitoring services of group 27: read 27/1 and write 27/2 over a byte memory per area,
    // addressed by the offset of each entry's byte code. A request must name an open
    // application session and that application's data GUID (else error 11); moniMaxValues
    // values per read reply (0: all), the rest refused with error 8; moniError answers every
    // request instead when not 0. Bytes beyond an area's end read as zero.
    std::map<std::uint16_t, Bytes> memory;
    std::size_t moniMaxValues = 0;
    std::uint32_t moniError = 0;
    std::size_t moniWrites = 0;  // entries written
    // A leaf or branch by full dotted name, null when unknown.
    const V3Symbol *symbol(const std::string &fullName) const;
    // Index of a variable by name, -1 when unknown.
    int variable(const std::string &name) const;

    // Replaces the reply to one service.
    void script(std::uint16_t group, std::uint16_t service, Script s) { m_scripts[{group, service}] = std::move(s); }

    // The reply to a request; empty with a violation for a malformed one.
    Bytes handle(const Bytes &message, std::vector<std::string> &violations);
    std::uint32_t session() const { return m_session; }
    // Read by the test while the node's thread serves: a copy under the lock.
    std::vector<std::pair<std::uint16_t, std::uint16_t>> served() const { return m_served.copy(); }

private:
    Bytes identification(const V3Request &r);
    // 1/5: as many bytes i mod 256 as asked for in tag 0x52, padded to 4.
    Bytes echo(const V3Request &r);
    Bytes createSession(const V3Request &r);
    Bytes login(const V3Request &r, std::vector<std::string> &v);
    Bytes loginStep(const V3Request &r, std::vector<std::string> &v);
    Bytes logout(const V3Request &r);
    Bytes projectIds(const V3Request &r);
    Bytes defineList(const V3Request &r, std::vector<std::string> &v);
    Bytes deleteList(const V3Request &r);
    Bytes removeVars(const V3Request &r);
    Bytes readList(const V3Request &r, std::vector<std::string> &v);
    Bytes writeVars(const V3Request &r, std::vector<std::string> &v);
    Bytes browse(const V3Request &r, std::vector<std::string> &v);
    Bytes typeDescription(const V3Request &r, std::vector<std::string> &v);
    Bytes mappedAddress(const V3Request &r);
    Bytes application(const V3Request &r, std::vector<std::string> &v);
    Bytes device(const V3Request &r);
    Bytes retain(const V3Request &r);
    Bytes file(const V3Request &r);
    Bytes listing(const V3Request &r);
    Bytes transfer(const V3Request &r);
    Bytes monitoring(const V3Request &r, std::vector<std::string> &v);
    struct Transfer
    {
        std::string name;
        bool upload = false;
        std::uint32_t crc = 0, size = 0;
        Bytes data;
        std::size_t offset = 0;
    };
    std::map<std::uint32_t, Transfer> m_transfers;
    std::uint32_t m_nextTransfer = 0x51;
    std::vector<std::pair<std::string, bool>> m_listing;  // the listing being handed out
    std::size_t m_listed = 0;
    std::string m_listingPrefix;
    void removeApplication(std::size_t index);
    V3Application *appOfSession(const V3Request &r);
    V3Application *appNamed(const V3Request &r, std::uint32_t tag);
    std::map<std::uint32_t, std::size_t> m_appSessions;  // session -> application index
    std::uint32_t m_nextAppSession = 0x7001;

    struct VarList
    {
        std::uint32_t flags = 0;
        std::vector<std::uint32_t> vars;  // handles
        std::map<std::uint32_t, Bytes> lastRead;
    };

    std::map<std::pair<std::uint16_t, std::uint16_t>, Script> m_scripts;
    std::uint32_t m_session = 0;
    // The services served, in order; appended by the node's thread, read by the test's.
    // Copies of a responder (tests set one up and copy it) copy the list, not the lock.
    class ServedLog
    {
    public:
        using List = std::vector<std::pair<std::uint16_t, std::uint16_t>>;
        ServedLog() = default;
        ServedLog(const ServedLog &o) : m_list(o.copy()) {}
        ServedLog &operator=(const ServedLog &o)
        {
            List list = o.copy();
            std::lock_guard<std::mutex> lock(m_lock);
            m_list = std::move(list);
            return *this;
        }
        void add(std::uint16_t group, std::uint16_t service)
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_list.emplace_back(group, service);
        }
        List copy() const
        {
            std::lock_guard<std::mutex> lock(m_lock);
            return m_list;
        }

    private:
        mutable std::mutex m_lock;
        List m_list;
    };
    ServedLog m_served;
    std::shared_ptr<void> m_key;  // EVP_PKEY
    std::map<std::uint32_t, VarList> m_lists;
    std::uint32_t m_nextList = 0x100;
};

} // namespace ctlsim
