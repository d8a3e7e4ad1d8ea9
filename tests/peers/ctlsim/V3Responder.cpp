/*
 * Simulates the controller end of a tagged request and reply protocol. handle() lets parseV3 split
 * a message into header and flat tag list, picks a method by group and service, and that method
 * builds its reply with a V3Writer in the byte order of the request. Scripts registered for a
 * service take precedence over the built-in methods. State set up by one request serves later
 * ones: variable lists feed reads and writes, application sessions feed monitoring and retain
 * services, and the file map is shared by file, listing and transfer. Malformed requests are noted
 * as violations, and fields such as page sizes and forced results steer the replies.
 */
#include "ctlsim/V3Responder.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>
#include <thread>

namespace ctlsim {

namespace {

// The callers index the key with i % 32, so a key of another length is replaced as a whole by the
// default. The result may refer to the argument itself and lives no longer than it does.
const std::string &keyOf(const std::string &key)
{
    static const std::string fallback = kDefaultScrambleKey;
    return key.size() == 32 ? key : fallback;
}

// Reads up to four bytes as a number, and empty content gives 0. Bytes 12 34 give 0x1234 when big
// is set and 0x3412 otherwise. With more than four bytes the big-endian case takes the last four
// and the little-endian case the first four, so callers that want a leading field cut it out
// first.
std::uint32_t value(const Bytes &b, bool big)
{
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < b.size() && i < 4; ++i)
        v |= std::uint32_t(b[big ? b.size() - 1 - i : i]) << (8 * i);
    return v;
}

// Puts a zero after each byte, low byte first whatever the byte order of the message, and adds no
// terminator: "AB" becomes 41 00 42 00.
Bytes wide(const std::string &s)
{
    Bytes b;
    for (char c : s) {
        b.push_back(static_cast<std::uint8_t>(c));
        b.push_back(0);
    }
    return b;
}

} // namespace

// Returns the first tag with this id in stream order, at whatever nesting level, so callers that
// care about the level check parent themselves. The pointer goes into tags and is valid as long as
// the request stays unchanged.
const V3Tag *V3Request::find(std::uint32_t id) const
{
    for (const V3Tag &t : tags)
        if (t.id == id)
            return &t;
    return nullptr;
}

// Returns an empty string on success and the reason otherwise. After a failure out may already
// hold header fields or some of the tags, so it must not be used then.
std::string parseV3(const Bytes &message, V3Request &out)
{
    // This must come first: the header fields below are read by fixed index, and the later size()
    // - 20 would wrap around for a shorter message.
    if (message.size() < 20)
        return "service shorter than its header";
    out = V3Request{};
    if (message[0] == 0x55 && message[1] == 0xCD)
        out.bigEndian = false;
    else if (message[0] == 0xCD && message[1] == 0x55)
        out.bigEndian = true;
    else
        return "service header tag is not 0xCD55";
    // Both helpers depend on out.bigEndian, so they can be used only after the two tag bytes have
    // settled the byte order.
    auto at16 = [&](std::size_t i) { return static_cast<std::uint16_t>(value(Bytes(&message[i], &message[i] + 2), out.bigEndian)); };
    auto at32 = [&](std::size_t i) { return value(Bytes(&message[i], &message[i] + 4), out.bigEndian); };
    // The 16 leaves out the tag and this length field themselves, two bytes each: 4 + 16 gives the
    // 20 bytes of the header.
    if (at16(2) != 16)
        return "service header length is not 16";
    out.group = at16(4);
    out.service = at16(6);
    out.sessionId = at32(8);
    std::uint32_t length = at32(12);
    // The body must fill the message exactly; extra bytes behind it are refused just like missing
    // ones.
    if (length != message.size() - 20)
        return "service length " + std::to_string(length) + " does not match " + std::to_string(message.size() - 20);
    Bytes copy(message.begin() + 20, message.end());
    // A service without tags is valid, so it returns before the tag reader is set up on an empty
    // buffer.
    if (copy.empty())
        return {};
    BINTAGREADER reader;
    if (BTagReaderInit(&reader, copy.data(), static_cast<RTS_UI32>(copy.size())) != ERR_OK)
        return "tag stream not readable";
    RTS_UI32 parent = 0, tag = 0, size = 0;
    RTS_RESULT r = ERR_OK;
    // Nested tags end up in one flat list in stream order, each with the id of its parent. The
    // content is copied, because p points into a buffer that ends with this function.
    for (RTS_UI8 *p = BTagReaderGetFirstTag(&reader, &parent, &tag, &size, &r); r == ERR_OK;
         p = BTagReaderGetNextTag(&reader, &parent, &tag, &size, &r))
        out.tags.push_back({parent, tag, Bytes(p, p + size)});
    if (r != 16)  // the end of the stream
        return "malformed tag stream (" + std::to_string(r) + ")";
    return {};
}

V3Writer::V3Writer(bool bigEndian, std::uint32_t sessionId, std::uint16_t group, std::uint16_t service)
    : m_big(bigEndian), m_buffer(0x4000)
{
    // The writer works directly in m_buffer, so the buffer must neither move nor change its size
    // before finish(). Its 0x4000 elements are announced as 0x10000 bytes.
    BTagWriterInit2(&m_writer, reinterpret_cast<RTS_UI8 *>(m_buffer.data()),
                    static_cast<RTS_UI32>(m_buffer.size() * 4), bigEndian ? 1 : 0);
    // The service is started here, so a new V3Writer accepts tags at once. The group passed in is
    // already that of the reply, such as 0x89 for requests of group 9.
    BTagWriterStartService(&m_writer, sessionId, kV3HeaderTag, group, service);
}

// Common path of the number, blob and text methods. The content goes out as it is, so multi-byte
// values must already be in the byte order of the message.
void V3Writer::data(std::uint32_t tag, const Bytes &content, std::uint16_t remainder)
{
    BTagWriteSingleTag(&m_writer, tag, BTAG_ALIGNMENT{4, remainder}, 1, content.data(),
                       static_cast<RTS_UI32>(content.size()));
}

void V3Writer::u16(std::uint32_t tag, std::uint16_t v)
{
    // Built low byte first and swapped for big-endian: 0x0102 goes out as 01 02 there and as 02 01
    // otherwise.
    Bytes b{static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)};
    if (m_big)
        std::swap(b[0], b[1]);
    data(tag, b);
}

// Packs all values into the content of one tag. For 0x11223344 the big-endian shifts are 24, 16, 8
// and 0, giving 11 22 33 44. An empty vector writes a tag without content.
void V3Writer::u32s(std::uint32_t tag, const std::vector<std::uint32_t> &vs)
{
    Bytes b;
    for (std::uint32_t v : vs)
        for (int i = 0; i < 4; ++i)
            b.push_back(static_cast<std::uint8_t>(v >> (8 * (m_big ? 3 - i : i))));
    data(tag, b);
}

void V3Writer::u32(std::uint32_t tag, std::uint32_t v) { u32s(tag, {v}); }

void V3Writer::blob(std::uint32_t tag, const Bytes &content) { data(tag, content); }

void V3Writer::aligned(std::uint32_t tag, const Bytes &content, std::uint16_t remainder)
{
    data(tag, content, remainder);
}

// Bypasses data() to pass 0 where data() passes 1 after the alignment; everything else is the
// same.
void V3Writer::unpadded(std::uint32_t tag, const Bytes &content)
{
    BTagWriteSingleTag(&m_writer, tag, BTAG_ALIGNMENT{4, 0}, 0, content.data(), static_cast<RTS_UI32>(content.size()));
}

// The terminating zero is part of the content, so an empty string still writes one byte.
void V3Writer::text(std::uint32_t tag, const std::string &s, std::uint16_t remainder)
{
    Bytes b(s.begin(), s.end());
    b.push_back(0);
    data(tag, b, remainder);
}

// Tags written from here on are nested in this one until close() is called with the same id. Every
// open() needs its close() before finish().
void V3Writer::open(std::uint32_t tag) { BTagWriterStartTag(&m_writer, tag, BTAG_ALIGNMENT{4, 0}, 0); }

void V3Writer::close(std::uint32_t tag) { BTagWriterEndTag(&m_writer, tag); }

// Ends the service and hands out the bytes, or nothing if the tag writer reports an error. It is
// the last call on a writer.
Bytes V3Writer::finish()
{
    RTS_UI8 *p = nullptr;
    RTS_UI32 n = 0;
    if (BTagWriterFinishService(&m_writer, &p, &n) != ERR_OK || p == nullptr)
        return {};
    // The bytes are copied before the writer is shut down, because p points to memory of the
    // writer and the next call gets p and n to overwrite.
    Bytes out(p, p + n);
    BTagWriterFinish(&m_writer, &p, &n);
    return out;
}

// XORs the zero-padded password with a mask of key byte plus challenge byte. The output is between
// 32 and 64 bytes long and a multiple of 4. Only the low byte of the challenge counts, and it
// changes only every fourth mask byte.
Bytes scramblePassword(const std::string &password, std::uint32_t challenge, const std::string &keyText)
{
    const std::string &key = keyOf(keyText);
    std::uint8_t block[64] = {};
    // Copying at most 63 bytes keeps the last byte zero, so strlen below always finds an end.
    // Longer passwords are cut.
    std::memcpy(block, password.data(), std::min<std::size_t>(password.size(), 63));
    // The terminator counts. A password of 5 characters gives 6 and is raised to 32; one of 40
    // gives 41 and is rounded up to 44. The largest case is 63 + 1 = 64, which still fits the
    // block.
    std::size_t n = std::strlen(reinterpret_cast<char *>(block)) + 1;
    n = std::max<std::size_t>(n, 32);
    n = (n + 3) & ~std::size_t(3);
    const std::uint8_t c[4] = {static_cast<std::uint8_t>(challenge & 0xFF), 0, 0, 0};
    Bytes out(n);
    for (std::size_t i = 0; i < n; ++i)
        out[i] = static_cast<std::uint8_t>(block[i] ^ ((c[i % 4] + static_cast<std::uint8_t>(key[i % 32])) & 0xFF));
    return out;
}

// XOR undoes itself, so the same mask as in scramblePassword restores the text. Key and challenge
// must be the same on both sides.
std::string unscramblePassword(const Bytes &scrambled, std::uint32_t challenge, const std::string &keyText)
{
    const std::string &key = keyOf(keyText);
    const std::uint8_t c[4] = {static_cast<std::uint8_t>(challenge & 0xFF), 0, 0, 0};
    std::string out;
    for (std::size_t i = 0; i < scrambled.size() && i < 64; ++i) {
        char ch = static_cast<char>(scrambled[i] ^ ((c[i % 4] + static_cast<std::uint8_t>(key[i % 32])) & 0xFF));
        // The first zero ends the password, and the fill behind it is dropped. Input without a
        // zero is read for at most 64 bytes.
        if (ch == 0)
            break;
        out.push_back(ch);
    }
    return out;
}

// Single entry point for requests. A message that cannot be parsed, and some requests that a
// service method rejects, give an empty result instead of a reply.
Bytes V3Responder::handle(const Bytes &message, std::vector<std::string> &violations)
{
    V3Request r;
    std::string error = parseV3(message, r);
    if (!error.empty()) {
        // Without a valid header there is no byte order or session id to answer with, so the fault
        // is only recorded, together with the message in hex.
        violations.push_back(error + ": " + hex(message));
        return {};
    }
    // Counted before the script lookup, so scripted and unsupported services are counted as well.
    m_served.add(r.group, r.service);
    // A script replaces the built-in method for its group and service entirely, including the
    // violation checks that method would make.
    auto it = m_scripts.find({r.group, r.service});
    if (it != m_scripts.end())
        return it->second(r);
    if (r.group == 1 && r.service == 1)
        return identification(r);
    if (r.group == 1 && r.service == 10)
        return createSession(r);
    if (r.group == 1 && r.service == 5)
        return echo(r);
    if (r.group == 1 && r.service == 2)
        return login(r, violations);
    if (r.group == 1 && r.service == 3)
        return logout(r);
    if (r.group == 9 && r.service == 7)
        return projectIds(r);
    if (r.group == 9 && r.service == 8)
        return browse(r, violations);
    if (r.group == 9 && r.service == 9)
        return typeDescription(r, violations);
    if (r.group == 9 && r.service == 10)
        return mappedAddress(r);
    if (r.group == 9 && r.service == 1)
        return defineList(r, violations);
    if (r.group == 9 && r.service == 2)
        return deleteList(r);
    if (r.group == 9 && r.service == 11)
        return removeVars(r);
    if (r.group == 9 && r.service == 3)
        return readList(r, violations);
    if (r.group == 9 && r.service == 4)
        return writeVars(r, violations);
    // Must be tested before the general branch for group 2 below: application() returns nothing
    // for 54 and 55, and they would end in the error reply.
    if (r.group == 2 && (r.service == 54 || r.service == 55))
        return retain(r);
    if (r.group == 8 && r.service >= 14 && r.service <= 18)
        return file(r);
    if (r.group == 8 && r.service == 12)
        return listing(r);
    if (r.group == 8 && (r.service == 2 || r.service == 4 || r.service == 5 || r.service == 7 || r.service == 8 ||
                         r.service == 9))
        return transfer(r);
    if (r.group == 27 && (r.service == 1 || r.service == 2))
        return monitoring(r, violations);
    if (r.group == 2) {
        Bytes reply = application(r, violations);
        // An empty reply means that the method does not know the service, and control falls
        // through to the error reply at the end. The same holds for device().
        if (!reply.empty())
            return reply;
    }
    if (r.group == 6 || (r.group == 1 && (r.service == 4 || r.service == 6 || r.service == 7 || r.service == 9 ||
                                          r.service == 11))) {
        Bytes reply = device(r);
        if (!reply.empty())
            return reply;
    }
    // Services nobody scripted: the answer of a controller that does not offer them.
    V3Writer w(r.bigEndian, r.sessionId, static_cast<std::uint16_t>(r.group + 0x80), r.service);
    // The reply group is the request group plus 0x80, so a request of group 9 comes back as 0x89
    // with this one error tag.
    w.u16(0xFF7F, 770);
    return w.finish();
}

// Sends back as many test bytes as tag 0x52 asks for, counting up from 0 and starting over after
// 255. Without that tag, or with fewer than four bytes in it, the reply has no tags.
Bytes V3Responder::echo(const V3Request &r)
{
    V3Writer w(r.bigEndian, r.sessionId, 0x81, 5);
    const V3Tag *want = r.find(0x52);
    if (want != nullptr && want->content.size() >= 4) {
        std::uint32_t n = 0;
        // Takes the first four bytes in either byte order, while value() would take the last four
        // of longer big-endian content.
        for (int k = 0; k < 4; k++)
            n |= static_cast<std::uint32_t>(want->content[r.bigEndian ? 3 - k : k]) << (8 * k);
        // The requested count comes from the message, so it is limited before memory is reserved
        // for it.
        n = std::min<std::uint32_t>(n, 0x10000);
        // The data is filled up to a multiple of 4 with zeros, while tag 0x52 reports the
        // unrounded count. For n = 5 the reply says 5 and carries 00 01 02 03 04 00 00 00.
        Bytes data((n + 3) & ~3u, 0);
        for (std::uint32_t i = 0; i < n; i++)
            data[i] = static_cast<std::uint8_t>(i % 256);
        w.u32(0x52, n);
        w.blob(0x53, data);
    }
    return w.finish();
}

// Answers with the fields of identity. The node name can change at run time, because the rename
// service in device() writes to it.
Bytes V3Responder::identification(const V3Request &r)
{
    V3Writer w(r.bigEndian, r.sessionId, 0x81, 1);
    w.u32s(1, {identity.targetType, identity.targetId, identity.targetVersion});
    // The array order decides the tags: entry tag - 2 goes out under tags 2, 3 and 4.
    const std::string *names[] = {&identity.deviceName, &identity.vendorName, &identity.nodeName};
    for (std::uint32_t tag = 2; tag <= 4; ++tag) {
        Bytes text = wide(*names[tag - 2]);
        Bytes content;
        // The length counts bytes, not characters, and there is no terminator: a name of three
        // characters is announced as 6.
        std::uint32_t n = static_cast<std::uint32_t>(text.size());
        for (int i = 0; i < 4; ++i)
            content.push_back(static_cast<std::uint8_t>(n >> (8 * (r.bigEndian ? 3 - i : i))));
        content.insert(content.end(), text.begin(), text.end());
        w.blob(tag, content);
    }
    w.u32(6, identity.coreVersion);
    w.u32(7, identity.flags);
    w.u16(8, identity.channels);
    return w.finish();
}

Bytes V3Responder::createSession(const V3Request &r)
{
    V3Writer w(r.bigEndian, r.sessionId, 0x81, 10);
    // There is one current session, so a new one replaces the one before, and logout() accepts
    // only the newest id. The new id travels in tag 0x21, while the header repeats the session id
    // of the request.
    m_session = nextSessionId++;
    w.u32(0x46, authType);
    w.u32(0x21, m_session);
    return w.finish();
}

// The client's half of login type 2, matching what loginStep() decrypts. It returns nothing if the
// key text cannot be read or the encryption fails.
Bytes encryptLoginPassword(const std::string &pem, const std::string &password, const Bytes &nonce)
{
    BIO *bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
    EVP_PKEY *key = bio != nullptr ? PEM_read_bio_PUBKEY(bio, nullptr, nullptr, nullptr) : nullptr;
    // BIO_free accepts null, so this also covers a failed BIO_new_mem_buf. The key no longer needs
    // the BIO once it is parsed.
    BIO_free(bio);
    if (key == nullptr)
        return {};
    // The block is always 60 bytes, since loginStep() refuses any other decrypted length. At most
    // 59 bytes of password leave a zero at the end of it.
    Bytes block(60, 0);
    std::memcpy(block.data(), password.data(), std::min<std::size_t>(password.size(), 59));
    // A nonce shorter than 60 bytes leaves the rest of the block unmasked, and bytes beyond 60 are
    // ignored. loginStep() applies the same limits, so both sides agree.
    for (std::size_t i = 0; i < nonce.size() && i < 60; ++i)
        block[i] ^= nonce[i];
    Bytes out;
    EVP_PKEY_CTX *ctx = EVP_PKEY_CTX_new(key, nullptr);
    std::size_t n = 0;
    // Padding and digest must equal those set in loginStep(), or the decryption fails. The last
    // call in this chain has no output buffer and only asks for the size needed.
    if (ctx != nullptr && EVP_PKEY_encrypt_init(ctx) == 1 &&
        EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_PKCS1_OAEP_PADDING) == 1 &&
        EVP_PKEY_CTX_set_rsa_oaep_md(ctx, EVP_sha256()) == 1 &&
        EVP_PKEY_encrypt(ctx, nullptr, &n, block.data(), block.size()) == 1) {
        out.resize(n);
        // This call does the encryption and stores the real length in n, to which the output is
        // then cut.
        if (EVP_PKEY_encrypt(ctx, out.data(), &n, block.data(), block.size()) == 1)
            out.resize(n);
        else
            out.clear();
    }
    EVP_PKEY_CTX_free(ctx);
    EVP_PKEY_free(key);
    return out;
}

// Creates the RSA key on first use and keeps it for later logins, so each call returns the same
// key. An empty string means that the key could not be made or written out.
std::string V3Responder::publicKeyPem()
{
    if (!m_key) {
        // The delay applies only while no key exists yet; later calls return at once.
        if (keyDelayMs != 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(keyDelayMs));
        EVP_PKEY *key = EVP_RSA_gen(2048);
        if (key == nullptr)
            return {};
        // The key is held as a void pointer, so it needs this deleter to be released as an
        // EVP_PKEY.
        m_key.reset(key, [](void *k) { EVP_PKEY_free(static_cast<EVP_PKEY *>(k)); });
    }
    BIO *bio = BIO_new(BIO_s_mem());
    std::string pem;
    if (bio != nullptr && PEM_write_bio_PUBKEY(bio, static_cast<EVP_PKEY *>(m_key.get())) == 1) {
        char *data = nullptr;
        long n = BIO_get_mem_data(bio, &data);
        // data points into memory owned by the BIO, so the text has to be copied before BIO_free.
        pem.assign(data, static_cast<std::size_t>(n));
    }
    BIO_free(bio);
    return pem;
}

// Login type 2: step 1 hands out the key and the nonce, step 2 checks the encrypted password.
Bytes V3Responder::loginStep(const V3Request &r, std::vector<std::string> &v)
{
    const V3Tag *step = r.find(0x25);
    // A missing step tag counts as step 0, which ends in the out-of-order branch below.
    std::uint32_t number = step ? value(step->content, r.bigEndian) : 0;
    V3Writer w(r.bigEndian, r.sessionId, 0x81, 2);
    // Step 1 needs neither user nor password. It also creates the key that step 2 tests for
    // through m_key.
    if (number == 1) {
        w.text(0x27, publicKeyPem());
        w.blob(0x26, nonce);
        w.open(0xFF82);
        w.u16(0x20, 0);
        w.close(0xFF82);
        return w.finish();
    }
    // Tag 0x20 carries 0 for success, 25 for a wrong user or password and 1 for a request that is
    // out of order or incomplete. 25 stays in place when the decryption fails.
    std::int16_t result = 25;
    const V3Tag *user = r.find(0x10), *password = r.find(0x11);
    // Without m_key no step 1 has handed out a key, so nothing could have been encrypted for it.
    // User and password must both be nested directly in tag 0x81.
    if (number != 2 || !user || !password || user->parent != 0x81 || password->parent != 0x81 || !m_key) {
        v.push_back("login of type 2 out of order or without user or password");
        result = 1;
    } else {
        EVP_PKEY_CTX *ctx = EVP_PKEY_CTX_new(static_cast<EVP_PKEY *>(m_key.get()), nullptr);
        // EVP_PKEY_decrypt takes the room available in n and returns the length there. 512 bytes
        // are enough, since a 2048-bit key yields less than 256.
        Bytes block(512);
        std::size_t n = block.size();
        if (ctx != nullptr && EVP_PKEY_decrypt_init(ctx) == 1 &&
            EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_PKCS1_OAEP_PADDING) == 1 &&
            EVP_PKEY_CTX_set_rsa_oaep_md(ctx, EVP_sha256()) == 1 &&
            EVP_PKEY_decrypt(ctx, block.data(), &n, password->content.data(), password->content.size()) == 1 &&
            n == 60) {
            // Applying the nonce again removes the mask that encryptLoginPassword put on. The
            // nonce must therefore not change between step 1 and step 2.
            for (std::size_t i = 0; i < nonce.size() && i < 60; ++i)
                block[i] ^= nonce[i];
            // Built from a C string, so the text ends at the first zero and the fill of the block
            // is dropped.
            std::string plain(reinterpret_cast<const char *>(block.data()));
            std::string name(user->content.begin(), user->content.end());
            // Cuts the name at its terminator. With the zero still attached, the lookup in users
            // would not match.
            name = name.c_str();
            auto it = users.find(name);
            result = (it != users.end() && it->second == plain.substr(0, 59)) ? 0 : 25;
        } else {
            v.push_back("login of type 2 with a password the key does not open");
        }
        EVP_PKEY_CTX_free(ctx);
    }
    w.open(0xFF82);
    w.u16(0x20, static_cast<std::uint16_t>(result));
    w.u32(0x24, 0);
    w.close(0xFF82);
    return w.finish();
}

// Tag 0x22 selects the login type: 2 goes to loginStep(), 1 is checked here against the scrambled
// password, and other values give result 1 and a violation. Without the tag the result stays 0.
Bytes V3Responder::login(const V3Request &r, std::vector<std::string> &v)
{
    std::int16_t result = 0;
    const V3Tag *type = r.find(0x22);
    if (type && value(type->content, r.bigEndian) == 2)
        return loginStep(r, v);
    if (type && value(type->content, r.bigEndian) == 1) {
        const V3Tag *challenge = r.find(0x23), *user = r.find(0x10), *password = r.find(0x11);
        if (!challenge || !user || !password || user->parent != 0x81 || password->parent != 0x81) {
            v.push_back("login of type 1 without challenge, user or password");
            result = 1;
        } else {
            std::string name(user->content.begin(), user->content.end());
            name = name.c_str();
            auto it = users.find(name);
            // The client must have used the same scrambleKey; with a different key the text comes
            // out wrong and the login ends in 25.
            std::string plain = unscramblePassword(password->content, value(challenge->content, r.bigEndian), scrambleKey);
            result = (it != users.end() && it->second == plain) ? 0 : 25;
        }
    } else if (type) {
        v.push_back("login type " + std::to_string(value(type->content, r.bigEndian)) + " not simulated");
        result = 1;
    }
    V3Writer w(r.bigEndian, r.sessionId, 0x81, 2);
    w.open(0xFF82);
    // This is the id from the last createSession(), or 0 after a logout. The login itself creates
    // no session.
    w.u32(0x21, m_session);
    w.u16(0x20, static_cast<std::uint16_t>(result));
    w.close(0xFF82);
    return w.finish();
}

Bytes V3Responder::logout(const V3Request &r)
{
    const V3Tag *id = r.find(1);
    // The test for 0 matters: after a logout m_session is 0, and a request with id 0 would
    // otherwise count as a match. A second logout with the same id therefore gets 1.
    std::int16_t result = (id && value(id->content, r.bigEndian) == m_session && m_session != 0) ? 0 : 1;
    if (result == 0)
        m_session = 0;
    V3Writer w(r.bigEndian, r.sessionId, 0x81, 3);
    w.u16(0, static_cast<std::uint16_t>(result));
    return w.finish();
}

namespace {

Bytes u16Bytes(std::uint16_t v, bool big)
{
    return big ? Bytes{static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)}
               : Bytes{static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)};
}

void append(Bytes &b, const Bytes &more) { b.insert(b.end(), more.begin(), more.end()); }

void append32(Bytes &b, std::uint32_t v, bool big)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<std::uint8_t>(v >> (8 * (big ? 3 - i : i))));
}

// Length with the zero, then the name and its zero.
Bytes nameContent(const std::string &name, bool big)
{
    // The length includes the zero, so "Ab" in big-endian is 00 03 41 62 00.
    Bytes b = u16Bytes(static_cast<std::uint16_t>(name.size() + 1), big);
    b.insert(b.end(), name.begin(), name.end());
    b.push_back(0);
    return b;
}

// A leaf or member tag: length, class, access, size, the name, fill to 4 bytes (the content
// starts 4-aligned), then interface and type node.
Bytes leafContent(const std::string &name, std::uint32_t typeClass, std::uint32_t access, std::uint32_t size,
                  bool tail, std::uint32_t interfaceNumber, std::uint32_t typeNode, bool big)
{
    Bytes b = u16Bytes(static_cast<std::uint16_t>(name.size() + 1), big);
    append32(b, typeClass, big);
    append32(b, access, big);
    append32(b, size, big);
    b.insert(b.end(), name.begin(), name.end());
    b.push_back(0);
    if (tail) {
        // The fixed part has 2 + 12 = 14 bytes. A name "x" with its zero makes 16 and needs no
        // fill; "ab" makes 17 and gets three zeros, so the interface number starts at offset 20.
        while (b.size() % 4 != 0)
            b.push_back(0);
        append32(b, interfaceNumber, big);
        append32(b, typeNode, big);
    }
    return b;
}

// Reads from the given offset up to the first zero or the end of the content. An offset beyond the
// end gives an empty string.
std::string textOf(const Bytes &content, std::size_t from)
{
    std::string s;
    for (std::size_t i = from; i < content.size() && content[i] != 0; ++i)
        s.push_back(static_cast<char>(content[i]));
    return s;
}

} // namespace

Bytes V3Responder::projectIds(const V3Request &r)
{
    V3Writer w(r.bigEndian, r.sessionId, 0x89, 7);
    w.u16(20, static_cast<std::uint16_t>(rootResult));
    // Each root sends its name in tag 48 and directly after it the interface in tag 56. Only this
    // order ties the two together.
    for (const V3Symbol &root : roots) {
        w.blob(48, nameContent(root.name, r.bigEndian));
        Bytes iface;
        append32(iface, root.interfaceNumber, r.bigEndian);
        for (int i = 0; i < 16; ++i)
            iface.push_back(static_cast<std::uint8_t>(0xA0 + root.interfaceNumber + i));
        w.blob(56, iface);
    }
    w.u32(58, projectTimestamp);
    return w.finish();
}

// Walks the tree one dotted part at a time: "A.b" looks for A among the roots and then for b among
// its children. Case counts here, unlike in variable(), and of several siblings with the same name
// the last one wins. The pointer goes into roots and is valid until that tree changes.
const V3Symbol *V3Responder::symbol(const std::string &fullName) const
{
    const std::vector<V3Symbol> *level = &roots;
    const V3Symbol *found = nullptr;
    std::size_t at = 0;
    // Equality is allowed so that a name ending in a dot gets one more round with an empty last
    // part, which matches only a symbol without a name.
    while (at <= fullName.size()) {
        std::size_t dot = fullName.find('.', at);
        std::string part = fullName.substr(at, dot == std::string::npos ? std::string::npos : dot - at);
        found = nullptr;
        for (const V3Symbol &s : *level)
            if (s.name == part)
                found = &s;
        if (found == nullptr || dot == std::string::npos)
            return found;
        level = &found->children;
        at = dot + 1;
    }
    return nullptr;
}

// Lists the children of a branch from a start index. Tag 20 carries 0 when the list is complete,
// 27 when more follow and 16 when the name is unknown or belongs to a leaf.
Bytes V3Responder::browse(const V3Request &r, std::vector<std::string> &v)
{
    const V3Tag *flags = r.find(64), *iface = r.find(57), *start = r.find(50), *nameTag = r.find(48);
    // Three bytes are the least the name tag can have: two for the length and one for the
    // terminator.
    if (!flags || !iface || !start || !nameTag || nameTag->content.size() < 3) {
        v.push_back("browse without flags, interface, start index or name");
        return {};
    }
    std::uint16_t n = static_cast<std::uint16_t>(value(Bytes(nameTag->content.begin(), nameTag->content.begin() + 2), r.bigEndian));
    std::string name = textOf(nameTag->content, 2);
    // A wrong length is recorded, but the request is still answered using the text up to the zero.
    if (n != name.size() + 1)
        v.push_back("browse name length " + std::to_string(n) + " for " + name);
    const V3Symbol *branch = symbol(name);
    V3Writer w(r.bigEndian, r.sessionId, 0x89, 8);
    if (branch == nullptr || !branch->branch) {
        w.u16(20, 16);
        return w.finish();
    }
    if (branch->failsBrowse)
        return {};
    std::size_t first = value(start->content, r.bigEndian);
    // A start index at or beyond the end gives a count of 0 instead of wrapping around. A
    // browsePage of 0 means no limit.
    std::size_t count = branch->children.size() > first ? branch->children.size() - first : 0;
    if (browsePage != 0 && count > browsePage)
        count = browsePage;
    // With five children, a page of 2 and start 2, children 2 and 3 are sent and 4 < 5 gives 27. A
    // request with start 4 then gets the last child and 0.
    w.u16(20, first + count < branch->children.size() ? 27 : 0);
    for (std::size_t i = first; i < first + count; ++i) {
        const V3Symbol &c = branch->children[i];
        if (c.branch) {
            w.blob(48, nameContent(c.name, r.bigEndian));
            continue;
        }
        w.blob(49, leafContent(c.name, c.typeClass, c.access, c.size, !c.withoutTail, c.interfaceNumber, c.typeNode,
                               r.bigEndian));
        // Tags 31 and 68 belong to the leaf tag written just before them, so they must follow it
        // directly. A zero value is left out.
        if (c.node != 0)
            w.u32(31, c.node);
        if (c.flags != 0)
            w.u32(68, c.flags);
    }
    return w.finish();
}

// Describes a type and its members, spread over several replies if membersPerReply is set. With
// five members and a limit of 2, the first reply ends with 61 = 3, the request with 3 starts at
// index 2 and ends with 61 = 5, and the request with 5 gets the last member and no tag 61.
Bytes V3Responder::typeDescription(const V3Request &r, std::vector<std::string> &v)
{
    const V3Tag *cont = r.find(50), *key = r.find(51);
    V3Writer w(r.bigEndian, r.sessionId, 0x89, 9);
    if (!cont || !key || key->content.size() < 8) {
        v.push_back("type description without continuation or key");
        w.u16(55, 1);
        return w.finish();
    }
    // The type node is the second half of the 8-byte key; the first four bytes are not looked at.
    std::uint32_t node = value(Bytes(key->content.begin() + 4, key->content.begin() + 8), r.bigEndian);
    std::uint32_t from = value(cont->content, r.bigEndian);
    auto it = types.find(node);
    if (it == types.end()) {
        w.u16(55, 16);
        return w.finish();
    }
    const V3TypeDesc &t = it->second;
    w.u16(55, 0);
    w.open(180);
    // Class and details go only into the first reply; continuations carry just members.
    if (from == 0) {
        w.u32(53, t.typeClass);
        Bytes details;
        append32(details, t.size, r.bigEndian);
        append32(details, t.second, r.bigEndian);
        // The details grow with the class: 26 appends the element type, the number of dimensions
        // and two limits per entry in bounds, while 28 appends a member count. Other classes stop
        // after the first two values.
        if (t.typeClass == 26) {
            append32(details, t.elementTypeNode, r.bigEndian);
            append(details, u16Bytes(static_cast<std::uint16_t>(t.dimensions), r.bigEndian));
            for (const auto &b : t.bounds) {
                append32(details, static_cast<std::uint32_t>(b[0]), r.bigEndian);
                append32(details, static_cast<std::uint32_t>(b[1]), r.bigEndian);
            }
        } else if (t.typeClass == 28) {
            // A negative announcedMembers means the true count. Any other value is sent as it is,
            // so a reply can announce a number that differs from the members it delivers.
            append32(details, static_cast<std::uint32_t>(t.announcedMembers >= 0 ? t.announcedMembers
                                                                                : static_cast<int>(t.members.size())),
                     r.bigEndian);
        }
        w.blob(54, details);
    } else {
        from -= 1;  // 61 carries the next member's index + 1, so it is never 0
    }
    std::size_t count = t.members.size() > from ? t.members.size() - from : 0;
    if (membersPerReply != 0 && count > membersPerReply)
        count = membersPerReply;
    for (std::size_t i = from; i < from + count; ++i) {
        const V3TypeDesc::Member &m = t.members[i];
        w.blob(49, leafContent(m.name, m.typeClass, m.access, m.size, true, m.interfaceNumber, m.typeNode, r.bigEndian));
        if (m.node != 0)
            w.u32(31, m.node);
        if (m.offset != 0)
            w.u32(66, m.offset);
    }
    // The value is the next index plus 1, because 0 in a request asks for the start, including
    // class and details.
    if (from + count < t.members.size())
        w.u32(61, static_cast<std::uint32_t>(from + count + 1));
    w.close(180);
    return w.finish();
}

// An unknown name or a branch gets a reply without tag 59 and without an error code.
Bytes V3Responder::mappedAddress(const V3Request &r)
{
    const V3Tag *nameTag = r.find(33);
    V3Writer w(r.bigEndian, r.sessionId, 0x89, 10);
    const V3Symbol *leaf = nameTag ? symbol(textOf(nameTag->content, 0)) : nullptr;
    if (leaf != nullptr && !leaf->branch) {
        // This length leaves out the terminating zero, unlike the one nameContent() writes.
        Bytes text = u16Bytes(static_cast<std::uint16_t>(leaf->mappedAddress.size()), r.bigEndian);
        text.insert(text.end(), leaf->mappedAddress.begin(), leaf->mappedAddress.end());
        text.push_back(0);
        w.blob(59, text);
    }
    return w.finish();
}

// Returns the index of the first match or -1. The handles given to clients are this index plus 1,
// so variables must not be reordered or shortened while lists refer to them.
int V3Responder::variable(const std::string &name) const
{
    // IEC names are matched regardless of letter case.
    auto same = [](const std::string &a, const std::string &b) {
        // The sizes are compared first because std::equal reads as many characters from b as a
        // has. The casts are needed since tolower is undefined for negative char values.
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
                   return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
               });
    };
    for (std::size_t i = 0; i < variables.size(); ++i)
        if (same(variables[i].name, name))
            return static_cast<int>(i);
    return -1;
}

namespace {

Bytes u32Bytes(std::uint32_t v, bool big)
{
    Bytes b;
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<std::uint8_t>(v >> (8 * (big ? 3 - i : i))));
    return b;
}

} // namespace

// Creates a list, or extends an existing one if tag 16 names it, and answers each symbol in
// request order. A refused symbol does not stop the ones behind it.
Bytes V3Responder::defineList(const V3Request &r, std::vector<std::string> &v)
{
    V3Writer w(r.bigEndian, r.sessionId, 0x89, 1);
    const V3Tag *handleTag = r.find(16), *flagsTag = r.find(19);
    std::uint32_t handle = 0;
    if (handleTag != nullptr) {
        handle = value(handleTag->content, r.bigEndian);
        if (m_lists.find(handle) == m_lists.end()) {
            w.u16(20, 16);
            return w.finish();
        }
    } else {
        handle = m_nextList++;
        // Flags are taken over only when the list is created; a request that extends a list leaves
        // its flags alone.
        m_lists[handle].flags = (flagsTag ? value(flagsTag->content, r.bigEndian) : 0) | listFlagsAdded;
    }
    VarList &list = m_lists[handle];
    // The answers are collected first, because tag 20 goes out ahead of them and must already say
    // whether the reply is partial.
    std::vector<std::pair<bool, std::uint32_t>> answers;  // (accepted, handle or error)
    std::size_t symbols = 0;
    bool partial = false;
    for (const V3Tag &t : r.tags) {
        if (t.id != 25)
            continue;
        ++symbols;
        if (maxDefinePerReply != 0 && answers.size() == maxDefinePerReply) {
            partial = true;
            break;
        }
        if (t.content.size() < 2) {
            v.push_back("define with a short symbol tag");
            answers.emplace_back(false, 1);
            continue;
        }
        std::uint16_t n = static_cast<std::uint16_t>(value(Bytes(t.content.begin(), t.content.begin() + 2), r.bigEndian));
        // n includes the zero. For "abc" n is 4, the text lies at 2 to 4, the zero at 1 + 4 = 5,
        // and the content needs at least 6 bytes.
        if (n == 0 || t.content.size() < 2u + n || t.content[1 + n] != 0) {
            v.push_back("define with a symbol not terminated at its length");
            answers.emplace_back(false, 1);
            continue;
        }
        int i = variable(std::string(t.content.begin() + 2, t.content.begin() + 1 + n));
        if (i < 0) {
            answers.emplace_back(false, 16);
            continue;
        }
        if (variables[i].defineError != 0) {
            answers.emplace_back(false, variables[i].defineError);
            continue;
        }
        // Adding 1 keeps 0 free, which readList() treats as an unknown handle. A symbol defined
        // twice is stored twice.
        list.vars.push_back(static_cast<std::uint32_t>(i + 1));
        answers.emplace_back(true, static_cast<std::uint32_t>(i + 1));
    }
    const V3Tag *count = r.find(24);
    if (count == nullptr || value(count->content, r.bigEndian) != symbols)
        v.push_back("define whose count tag does not match its " + std::to_string(symbols) + " symbols");
    w.u32(16, handle);
    w.u32(19, list.flags);
    w.u16(20, partial ? 27 : 0);
    for (const auto &a : answers) {
        if (a.first) {
            const V3Variable &var = variables[a.second - 1];
            // An accepted symbol is answered with class, size and handle, a refused one with its
            // error in tag 28. The client has only the order to match them to its symbols.
            w.u32s(27, {var.typeClass, static_cast<std::uint32_t>(var.value.size()), a.second});
        } else {
            w.u16(28, static_cast<std::uint16_t>(a.second));
        }
    }
    return w.finish();
}

Bytes V3Responder::deleteList(const V3Request &r)
{
    V3Writer w(r.bigEndian, r.sessionId, 0x89, 2);
    const V3Tag *handleTag = r.find(16);
    // erase() reports how many lists it removed, so one call both tests the handle and deletes the
    // list.
    bool known = handleTag != nullptr && m_lists.erase(value(handleTag->content, r.bigEndian)) == 1;
    w.u16(20, known ? 0 : 16);
    return w.finish();
}

std::vector<std::uint32_t> V3Responder::listHandles() const
{
    std::vector<std::uint32_t> out;
    for (const auto &l : m_lists)
        out.push_back(l.first);
    return out;
}

std::vector<std::uint32_t> V3Responder::listVariables(std::uint32_t handle) const
{
    auto it = m_lists.find(handle);
    // An unknown handle gives an empty vector, just like a list without variables; listHandles()
    // tells the two apart.
    return it == m_lists.end() ? std::vector<std::uint32_t>{} : it->second.vars;
}

Bytes V3Responder::removeVars(const V3Request &r)
{
    V3Writer w(r.bigEndian, r.sessionId, 0x89, 11);
    const V3Tag *handleTag = r.find(16);
    auto it = handleTag ? m_lists.find(value(handleTag->content, r.bigEndian)) : m_lists.end();
    if (it == m_lists.end()) {
        w.u16(20, 16);
        return w.finish();
    }
    for (const V3Tag &t : r.tags) {
        if (t.id != 31)
            continue;
        auto &vars = it->second.vars;
        auto pos = std::find(vars.begin(), vars.end(), value(t.content, r.bigEndian));
        // Each tag 31 removes one occurrence. Handles that are not in the list are skipped, and
        // the result is still 0.
        if (pos != vars.end())
            vars.erase(pos);
    }
    w.u16(20, 0);
    return w.finish();
}

// Returns values within a byte budget. Handles named in tag 31 are read as asked; otherwise the
// list is read, from the start or from the handle in tag 37. Result 27 tells the client to come
// back for the rest.
Bytes V3Responder::readList(const V3Request &r, std::vector<std::string> &v)
{
    V3Writer w(r.bigEndian, r.sessionId, 0x89, 3);
    const V3Tag *handleTag = r.find(16);
    auto it = handleTag ? m_lists.find(value(handleTag->content, r.bigEndian)) : m_lists.end();
    if (it == m_lists.end()) {
        w.u16(20, 16);
        return w.finish();
    }
    if (readResult != 0) {
        w.u16(20, static_cast<std::uint16_t>(readResult));
        return w.finish();
    }
    VarList &list = it->second;
    const V3Tag *flagsTag = r.find(19), *from = r.find(37), *pieceTag = r.find(69);
    // Flags in the request apply to this read only; the flags stored with the list do not change.
    std::uint32_t flags = flagsTag ? value(flagsTag->content, r.bigEndian) : list.flags;
    std::uint32_t pieceOffset = pieceTag ? value(pieceTag->content, r.bigEndian) : 0;
    // The handles asked for: a read-back pass names them, else the list from where it stopped.
    std::vector<std::uint32_t> wanted;
    bool announce = false;
    for (const V3Tag &t : r.tags)
        if (t.id == 31)
            wanted.push_back(value(t.content, r.bigEndian));
    if (wanted.empty()) {
        std::size_t start = 0;
        if (from != nullptr) {
            std::uint32_t h = value(from->content, r.bigEndian);
            auto pos = std::find(list.vars.begin(), list.vars.end(), h);
            if (pos == list.vars.end())
                v.push_back("read continuing from a handle the list does not have");
            // If the handle is not in the list, start lies at the end, so nothing is read and the
            // reply holds just the result.
            start = pos == list.vars.end() ? list.vars.size() : static_cast<std::size_t>(pos - list.vars.begin());
        }
        // With flag 0x4 unchanged values are left out, so the client can no longer go by position
        // and each value gets its handle in tag 31. Reads that name their handles do not need
        // this.
        announce = (flags & 0x4) != 0;
        for (std::size_t i = start; i < list.vars.size(); ++i) {
            std::uint32_t h = list.vars[i];
            // A value is skipped if it equals what was last sent in full. With a piece offset
            // nothing is skipped, or the continuation of a half-sent value could be lost.
            if (announce && pieceOffset == 0 && list.lastRead.count(h) && list.lastRead[h] == variables[h - 1].value)
                continue;
            wanted.push_back(h);
        }
    }
    // Plan the reply within the byte budget; a value larger than the budget goes in pieces.
    struct Item
    {
        std::uint32_t handle;
        std::uint32_t offset;
        std::uint32_t size;
        bool piece;
    };
    std::vector<Item> items;
    std::size_t budget = maxReadBytes;
    bool more = false;
    for (std::size_t k = 0; k < wanted.size(); ++k) {
        std::uint32_t h = wanted[k];
        if (h == 0 || h > variables.size()) {
            v.push_back("read of an unknown variable handle");
            continue;
        }
        const Bytes &value = variables[h - 1].value;
        // The piece offset belongs to the value where the previous reply stopped, which is the
        // first one wanted now.
        std::uint32_t offset = k == 0 ? pieceOffset : 0;
        std::uint32_t rest = static_cast<std::uint32_t>(value.size()) - std::min<std::uint32_t>(offset, static_cast<std::uint32_t>(value.size()));
        bool piece = offset != 0;
        // Each value costs its size plus 8. With a budget of 20, a 4-byte value takes 12 and
        // leaves 8, so a second one needing 12 has to wait for the next read.
        if (rest + 8 > budget) {
            if (!items.empty()) {
                more = true;
                break;
            }
            // Only the first value of a reply is cut, so every reply makes progress. With a budget
            // of 20, a 100-byte value sends 20 - 8 = 12 bytes; a budget of 8 or less still sends
            // one byte.
            rest = static_cast<std::uint32_t>(budget > 8 ? budget - 8 : 1);
            piece = true;
            more = true;
        }
        items.push_back({h, offset, rest, piece});
        // The smaller of the two is subtracted because budget is unsigned and would wrap around
        // after a one-byte piece that exceeds it.
        budget -= std::min(budget, static_cast<std::size_t>(rest) + 8);
        if (more)
            break;
    }
    w.u16(20, more ? 27 : 0);
    Bytes content;
    for (const Item &item : items) {
        const Bytes &value = variables[item.handle - 1].value;
        if (announce)
            w.u32(31, item.handle);
        if (item.piece)
            w.u32(70, item.size);
        // Every value is preceded by four zero bytes, which the size in tag 70 does not count.
        content.assign(4, 0);
        content.insert(content.end(), value.begin() + item.offset, value.begin() + item.offset + item.size);
        w.blob(29, content);
        // Remembered only once the last byte has gone out. A value sent in part still counts as
        // changed on the next read.
        if (item.offset + item.size == value.size())
            list.lastRead[item.handle] = value;
    }
    return w.finish();
}

// Works through the tags in order, like a small state machine: 33 or 38 selects a variable by name
// or descriptor, 69 sets an offset, and 30 writes. If tag 16 names a list, the targets come from
// that list, beginning at the handle in the first tag 31.
Bytes V3Responder::writeVars(const V3Request &r, std::vector<std::string> &v)
{
    V3Writer w(r.bigEndian, r.sessionId, 0x89, 4);
    const V3Tag *handleTag = r.find(16);
    VarList *list = nullptr;
    std::size_t position = 0;
    if (handleTag != nullptr) {
        auto it = m_lists.find(value(handleTag->content, r.bigEndian));
        const V3Tag *first = r.find(31);
        if (it == m_lists.end() || first == nullptr) {
            w.u16(20, 16);
            return w.finish();
        }
        list = &it->second;
        auto pos = std::find(list->vars.begin(), list->vars.end(), value(first->content, r.bigEndian));
        // If the handle is not in the list, position equals the list size, and the writes below
        // are answered with 16.
        position = static_cast<std::size_t>(pos - list->vars.begin());
    }
    // This result covers the request as a whole. The outcome of each write follows in its own tag
    // 32.
    w.u16(20, 0);
    int current = -1;  // the variable the next tag 30 writes
    bool haveOffset = false, byName = false;
    std::uint32_t offset = 0;
    // Flag 0x1000 asks for each variable written by name its complete descriptor (tag 38),
    // here "DESC:" and the name, which later writes send instead of the name.
    const V3Tag *flagsTag = r.find(19);
    const bool recall = flagsTag != nullptr && (value(flagsTag->content, r.bigEndian) & 0x1000) != 0;
    const std::string descPrefix = "DESC:";
    for (const V3Tag &t : r.tags) {
        if (t.id == 33) {
            std::string name(t.content.begin(), t.content.end());
            current = variable(name.c_str());
            byName = true;
        } else if (t.id == 38) {
            std::string desc(t.content.begin(), t.content.end());
            desc = desc.c_str();
            // Text without the prefix leads to -1, and the write that follows is answered with 16.
            current = desc.rfind(descPrefix, 0) == 0 ? variable(desc.substr(descPrefix.size())) : -1;
            byName = false;
        } else if (t.id == 69) {
            haveOffset = true;
            offset = value(t.content, r.bigEndian);
        } else if (t.id == 30) {
            if (list != nullptr) {
                // The list decides the target even if a name tag came before. Handles are index
                // plus 1, hence the subtraction.
                current = position < list->vars.size() ? static_cast<int>(list->vars[position] - 1) : -1;
            }
            std::uint32_t size = t.content.size() >= 4
                                     ? value(Bytes(t.content.begin(), t.content.begin() + 4), r.bigEndian)
                                     : 0xFFFFFFFF;
            std::uint16_t result = 0;
            std::uint32_t taken = size;
            if (current < 0) {
                result = 16;
            } else if (size > t.content.size() - 4) {
                v.push_back("write whose piece size exceeds its tag");
                result = 1;
            } else {
                Bytes &target = variables[static_cast<std::size_t>(current)].value;
                // The limit applies only to writes with an offset. Tag 70 reports how much was
                // taken, so the client can go on from there.
                if (maxPieceTaken != 0 && haveOffset)
                    taken = std::min(taken, maxPieceTaken);
                // A write without an offset must match the size of the variable exactly. With an
                // offset the piece must end within the variable, and the sum is formed in 64 bits
                // so that a large offset cannot wrap around.
                if (!haveOffset && size != target.size())
                    result = 15;
                else if (static_cast<std::uint64_t>(offset) + size > target.size())
                    result = 15;
                else
                    std::copy(t.content.begin() + 4, t.content.begin() + 4 + taken, target.begin() + offset);
            }
            const bool describe = recall && byName && current >= 0 && result == 0;
            if (describe && descriptorFirst)
                w.text(38, descPrefix + variables[static_cast<std::size_t>(current)].name);
            w.u16(32, result);
            if (describe && !descriptorFirst)
                w.text(38, descPrefix + variables[static_cast<std::size_t>(current)].name);
            if (haveOffset)
                w.u32(70, taken);
            // A list moves on only when its variable is complete. For 10 bytes, a piece at 0 with
            // 4 taken stays on the variable, and the next at 4 with 6 taken reaches 10 and
            // advances. An unknown target counts as finished, so the following writes keep their
            // place.
            bool finished = !haveOffset || offset + taken >= (current >= 0 ? variables[static_cast<std::size_t>(current)].value.size() : 0);
            if (list != nullptr && finished)
                ++position;
            // The offset holds for one write only, while current stays: outside a list, another
            // tag 30 writes to the same variable.
            haveOffset = false;
            offset = 0;
        }
    }
    return w.finish();
}

namespace {

std::string textOf(const Bytes &content)
{
    std::string s(content.begin(), content.end());
    return s.c_str();
}

// Gives 0xFFFF for content that is too short, which the reset service also records when the option
// is missing.
std::uint16_t u16Of(const Bytes &content, bool big)
{
    return content.size() < 2 ? 0xFFFF : static_cast<std::uint16_t>(big ? (content[0] << 8) | content[1]
                                                                         : content[0] | (content[1] << 8));
}

} // namespace

// The pointer goes into applications and becomes invalid when an application is added or removed.
// Names must match in case.
V3Application *V3Responder::appNamed(const V3Request &r, std::uint32_t tag)
{
    const V3Tag *t = r.find(tag);
    if (t == nullptr)
        return nullptr;
    std::string name = textOf(t->content);
    for (V3Application &a : applications)
        if (a.name == name)
            return &a;
    return nullptr;
}

V3Application *V3Responder::appOfSession(const V3Request &r)
{
    const V3Tag *t = r.find(17);
    // Service 40 may carry its session in tag 0 instead of 17; for other services tag 17 is
    // required.
    if (t == nullptr)
        t = r.service == 40 ? r.find(0) : nullptr;
    if (t == nullptr || t->content.size() < 4)
        return nullptr;
    auto it = m_appSessions.find(value(Bytes(t->content.begin(), t->content.begin() + 4), r.bigEndian));
    // Sessions hold an index into applications, which removeApplication() must keep correct.
    return it == m_appSessions.end() ? nullptr : &applications[it->second];
}

// Empty for a service of group 2 it does not simulate.
Bytes V3Responder::application(const V3Request &r, std::vector<std::string> &v)
{
    V3Writer w(r.bigEndian, r.sessionId, 0x82, r.service);
    switch (r.service) {
    case 1: {
        V3Application *a = appNamed(r, 1);
        w.open(129);
        // An unknown application takes precedence over a configured appLoginResult. In both cases
        // tag 16 holds just a two-byte error, and no session is opened.
        if (a == nullptr || appLoginResult != 0) {
            w.u16(16, a == nullptr ? 0x501 : static_cast<std::uint16_t>(appLoginResult));
        } else {
            std::uint32_t session = m_nextAppSession++;
            // An index is stored and not a pointer, because applications may move in memory when
            // service 39 adds one.
            m_appSessions[session] = static_cast<std::size_t>(a - applications.data());
            // The two leading zeros are the success result, in the place where the failure case
            // has its error code.
            Bytes content{0, 0};
            Bytes id = u32Bytes(session, r.bigEndian);
            content.insert(content.end(), id.begin(), id.end());
            content.insert(content.end(), a->codeGuid.begin(), a->codeGuid.end());
            content.insert(content.end(), a->dataGuid.begin(), a->dataGuid.end());
            w.blob(16, content);
        }
        w.close(129);
        return w.finish();
    }
    case 2: {
        const V3Tag *t = r.find(0);
        bool known = t != nullptr && m_appSessions.erase(value(t->content, r.bigEndian)) == 1;
        w.u16(1, known ? 0 : 1);
        return w.finish();
    }
    case 16:
    case 17: {
        V3Application *a = appOfSession(r);
        if (a != nullptr)
            a->state = r.service == 16 ? 1 : 2;
        w.u16(0, a != nullptr ? 0 : 1);
        return w.finish();
    }
    case 18: {
        V3Application *a = appOfSession(r);
        const V3Tag *option = r.find(16);
        if (a != nullptr) {
            std::uint16_t o = option != nullptr ? u16Of(option->content, r.bigEndian) : 0xFFFF;
            // find(17) cannot be null here: for this service appOfSession() finds an application
            // only through a tag 17 of at least four bytes.
            resets.emplace_back(value(Bytes(r.find(17)->content.begin(), r.find(17)->content.begin() + 4), r.bigEndian),
                                o);
            a->state = 2;
            // Option 2 also removes the application and its sessions. After that, a may only be
            // compared with null, so the state is set before.
            if (o == 2 && !originResetKeepsApplications)
                removeApplication(static_cast<std::size_t>(a - applications.data()));
        }
        w.u16(0, a != nullptr ? 0 : 1);
        return w.finish();
    }
    case 20: {
        V3Application *a = appOfSession(r);
        w.open(130);
        // The result comes as two bytes directly followed by the four-byte state, all in one tag.
        // Without a session the result is 1 and the state 0.
        Bytes content = r.bigEndian ? Bytes{0, static_cast<std::uint8_t>(a != nullptr ? 0 : 1)}
                                    : Bytes{static_cast<std::uint8_t>(a != nullptr ? 0 : 1), 0};
        Bytes state = u32Bytes(a != nullptr ? a->state : 0, r.bigEndian);
        content.insert(content.end(), state.begin(), state.end());
        w.blob(19, content);
        w.close(130);
        return w.finish();
    }
    case 24: {
        w.open(129);
        w.u16(1, 0);
        for (const V3Application &a : applications)
            w.blob(3, Bytes(a.name.begin(), a.name.end()));
        w.close(129);
        return w.finish();
    }
    case 33: {
        V3Application *a = appOfSession(r);
        w.open(129);
        // 0 means that the application has forced values, 1 that it has none, and 0x503 that there
        // is no such session.
        w.u16(1, a == nullptr ? 0x503 : a->forced ? 0 : 1);
        w.close(129);
        return w.finish();
    }
    case 38:
    case 39: {
        V3Application *a = appNamed(r, 16);
        const V3Tag *named = r.find(16);
        if (r.service == 39 && a == nullptr && named != nullptr) {
            // A boot application downloaded into the tree becomes an application, stopped.
            const std::string n = textOf(named->content);
            if (files.count("$PlcLogic$/" + n + "/" + n + ".app") == 1) {
                V3Application loaded;
                loaded.name = n;
                loaded.state = 2;
                applications.push_back(loaded);
                // Taken after push_back, which may move the elements. Existing sessions stay
                // correct since they hold indexes and the new entry is at the end.
                a = &applications.back();
            }
        }
        // Service 38 also succeeds without a name and fails only for an unknown one. Service 39
        // always needs an application.
        bool ok = r.service == 38 ? (r.find(16) == nullptr || a != nullptr) : a != nullptr;
        if (r.service == 39 && a != nullptr)
            a->bootRegistered = true;
        w.u16(1, ok ? 0 : 1);
        return w.finish();
    }
    case 40: {
        V3Application *a = appOfSession(r);
        w.u16(1, a != nullptr ? 0 : 1);
        if (a != nullptr) {
            Bytes content = r.bigEndian ? Bytes{static_cast<std::uint8_t>(a->bootProjectResult >> 8),
                                                static_cast<std::uint8_t>(a->bootProjectResult),
                                                static_cast<std::uint8_t>(a->archiveResult >> 8),
                                                static_cast<std::uint8_t>(a->archiveResult)}
                                        : Bytes{static_cast<std::uint8_t>(a->bootProjectResult),
                                                static_cast<std::uint8_t>(a->bootProjectResult >> 8),
                                                static_cast<std::uint8_t>(a->archiveResult),
                                                static_cast<std::uint8_t>(a->archiveResult >> 8)};
            w.blob(2, content);
        }
        return w.finish();
    }
    case 41: {
        V3Application *a = appNamed(r, 16);
        if (a == nullptr) {
            w.u16(0xFF7F, 0x301);
            return w.finish();
        }
        w.open(135);
        w.text(1, a->project);
        w.text(2, a->version);
        w.u32(3, a->lastChanges);
        w.text(4, a->author);
        w.text(5, a->description);
        w.text(6, a->profile);
        Bytes guids = a->codeGuid;
        guids.insert(guids.end(), a->dataGuid.begin(), a->dataGuid.end());
        w.blob(9, guids);
        w.close(135);
        return w.finish();
    }
    case 49: {
        // Without a name the first application answers; a name that is given must exist.
        V3Application *a = r.find(16) != nullptr ? appNamed(r, 16) : (applications.empty() ? nullptr : &applications[0]);
        if (a == nullptr) {
            w.u16(0xFF7F, 0x301);
            return w.finish();
        }
        w.open(136);
        w.text(1, a->project);
        w.text(7, a->title);
        w.text(2, a->version);
        w.text(4, a->author);
        w.text(5, a->description);
        w.close(136);
        return w.finish();
    }
    default:
        (void)v;
        return {};
    }
}

// Drops the sessions of the application and shifts the others before the entry itself goes. If
// index 1 of three is removed, a session pointing to 2 is changed to 1, so it still means the same
// application.
void V3Responder::removeApplication(std::size_t index)
{
    for (auto it = m_appSessions.begin(); it != m_appSessions.end();) {
        if (it->second == index) {
            it = m_appSessions.erase(it);
        } else {
            if (it->second > index)
                --it->second;
            ++it;
        }
    }
    applications.erase(applications.begin() + static_cast<std::ptrdiff_t>(index));
}

// Works on the file map and directory set: 14 deletes and 15 renames a file, 16 creates, 17
// deletes and 18 renames a directory. Names come from tag 1 for files and tag 11 for directories,
// at the top level only, and a wrong number of names gives result 1.
Bytes V3Responder::file(const V3Request &r)
{
    V3Writer w(r.bigEndian, r.sessionId, 0x88, r.service);
    std::vector<std::string> names;
    for (const V3Tag &t : r.tags)
        if (t.parent == 0xFFFFFFFF && t.id == (r.service <= 15 ? 1u : 11u))
            names.push_back(textOf(t.content));
    bool ok = false;
    switch (r.service) {
    case 14:
        ok = names.size() == 1 && files.erase(names[0]) == 1;
        break;
    case 15:
        // An existing target is not overwritten, so renaming a file to its own name fails too.
        if (names.size() == 2 && files.count(names[0]) == 1 && files.count(names[1]) == 0) {
            files[names[1]] = files[names[0]];
            files.erase(names[0]);
            ok = true;
        }
        break;
    case 16:
        ok = names.size() == 1 && directories.insert(names[0]).second;
        break;
    case 17:
        // Removes just this entry. Files and directories whose paths lie below it stay in their
        // containers, and the same goes for the rename in 18.
        ok = names.size() == 1 && directories.erase(names[0]) == 1;
        break;
    case 18:
        if (names.size() == 2 && directories.count(names[0]) == 1 && directories.count(names[1]) == 0) {
            directories.erase(names[0]);
            directories.insert(names[1]);
            ok = true;
        }
        break;
    default:
        break;
    }
    w.u16(8, ok ? 0 : 1);
    return w.finish();
}

// Sends a directory in pages. A request without tag 12 takes a new snapshot, and one with tag 12
// goes on at m_listed whatever value it carries. There is one snapshot, so a new listing ends the
// one in progress.
Bytes V3Responder::listing(const V3Request &r)
{
    V3Writer w(r.bigEndian, r.sessionId, 0x88, 12);
    std::string &prefix_ = m_listingPrefix;
    if (r.find(12) == nullptr) {
        const V3Tag *base = r.find(11);
        std::string prefix = base != nullptr ? textOf(base->content) : "";
        // The slash keeps "ab/x" out of the listing of "a". An empty path stays empty and lists
        // the top level.
        if (!prefix.empty() && prefix.back() != '/')
            prefix += "/";
        prefix_ = prefix;
        m_listing.clear();
        m_listed = 0;
        // Accepts direct children only: for "a/" the path "a/b" passes, while "a/b/c" and "a/"
        // itself do not.
        const auto below = [&](const std::string &path) {
            return path.compare(0, prefix.size(), prefix) == 0 && path.size() > prefix.size() &&
                   path.find('/', prefix.size()) == std::string::npos;
        };
        for (const std::string &d : directories)
            if (below(d))
                m_listing.emplace_back(d.substr(prefix.size()), true);
        for (const auto &f : files)
            if (below(f.first))
                m_listing.emplace_back(f.first.substr(prefix.size()), false);
    }
    // With five entries and a page of 2, end is 2, then 4, then 5. A listPage of 0 sends
    // everything at once.
    std::size_t end = listPage == 0 ? m_listing.size() : std::min(m_listing.size(), m_listed + listPage);
    // No entry is sent and more is announced each time, so the client never reaches an end.
    if (endlessListing)
        end = m_listed;
    w.open(141);
    for (; m_listed < end; ++m_listed) {
        w.open(144);
        w.text(14, m_listing[m_listed].first);
        // The last of the five numbers marks the kind of entry: 2 for a directory, 0 for a file.
        w.u32s(15, {0, 0, 0, 0, m_listing[m_listed].second ? 2u : 0u});
        auto extra = directoryExtras.find(prefix_ + m_listing[m_listed].first);
        if (m_listing[m_listed].second && extra != directoryExtras.end())
            w.u32(17, extra->second);
        w.close(144);
    }
    // When entries remain, a final group with result 27 and a continuation value takes the place
    // of an entry.
    if (m_listed < m_listing.size() || endlessListing) {
        w.open(144);
        w.u16(8, 27);
        w.u32(31, 0x4C000000u + static_cast<std::uint32_t>(m_listed));
        w.close(144);
    }
    w.close(141);
    return w.finish();
}

// Runs a file transfer by handle: 2 opens a download and 5 an upload, 4 appends a block, 7 fetches
// one, 8 finishes and 9 aborts. The data stays in the Transfer until service 8 puts a download
// into files.
Bytes V3Responder::transfer(const V3Request &r)
{
    V3Writer w(r.bigEndian, r.sessionId, 0x88, r.service);
    const auto handleOf = [&](std::uint32_t tag) -> std::uint32_t {
        const V3Tag *t = r.find(tag);
        return t != nullptr && t->content.size() >= 4 ? value(Bytes(t->content.begin(), t->content.begin() + 4),
                                                             r.bigEndian)
                                                       : 0;
    };
    switch (r.service) {
    case 2:
    case 5: {
        const V3Tag *name = r.find(1), *info = r.find(2);
        Transfer t;
        t.name = name != nullptr ? textOf(name->content) : "";
        t.upload = r.service == 5;
        bool ok = !t.name.empty();
        if (r.service == 2 && info != nullptr && info->content.size() >= 8) {
            // Checksum and size are only noted here; service 8 compares them with what has
            // arrived.
            t.crc = value(Bytes(info->content.begin(), info->content.begin() + 4), r.bigEndian);
            t.size = value(Bytes(info->content.begin() + 4, info->content.begin() + 8), r.bigEndian);
        } else if (r.service == 5) {
            auto it = files.find(t.name);
            ok = ok && it != files.end();
            if (ok) {
                // The upload works on a copy, so later changes to the file do not disturb it, and
                // checksum and size stay true to what is sent.
                t.data = it->second;
                t.size = static_cast<std::uint32_t>(t.data.size());
                t.crc = static_cast<std::uint32_t>(crc32(0, t.data.data(), static_cast<uInt>(t.data.size())));
            }
        }
        w.open(132);
        if (ok) {
            std::uint32_t handle = m_nextTransfer++;
            m_transfers[handle] = t;
            if (r.service == 5)
                w.u32s(2, {t.crc, t.size});
            w.u32(3, handle);
        }
        w.u16(8, ok ? 0 : 1);
        w.close(132);
        return w.finish();
    }
    case 4: {
        const V3Tag *length = r.find(6), *block = r.find(5);
        auto it = m_transfers.find(handleOf(5));
        std::uint32_t n = length != nullptr ? value(length->content, r.bigEndian) : 0xFFFFFFFF;
        // The block starts with the four-byte handle, and the data follows. A missing tag 6 sets n
        // to 0xFFFFFFFF, so the length test refuses the block.
        bool ok = it != m_transfers.end() && block != nullptr && block->content.size() >= 4 + std::size_t(n);
        // Blocks carry no offset and are joined in the order in which they arrive.
        if (ok)
            it->second.data.insert(it->second.data.end(), block->content.begin() + 4, block->content.begin() + 4 + n);
        w.u16(5, ok ? 0 : 1);
        return w.finish();
    }
    case 7: {
        auto it = m_transfers.find(handleOf(5));
        if (it == m_transfers.end()) {
            w.u16(8, 1);
            return w.finish();
        }
        Transfer &t = it->second;
        std::size_t n = std::min(uploadBlock, t.data.size() - t.offset);
        // The last block goes out under tag 7 instead of 5. With 10 bytes and an uploadBlock of 4
        // the blocks are 4, 4 and 2, and the third is the last. An empty file gets an empty tag 7
        // at once.
        bool last = t.offset + n == t.data.size();
        w.u32(6, static_cast<std::uint32_t>(n));
        if (!uploadWithoutData) {
            w.blob(last ? 7 : 5, Bytes(t.data.begin() + static_cast<std::ptrdiff_t>(t.offset),
                                       t.data.begin() + static_cast<std::ptrdiff_t>(t.offset + n)));
            // The offset moves only if data was sent; with uploadWithoutData every request
            // announces the same block again.
            t.offset += n;
        }
        w.u16(8, 0);
        return w.finish();
    }
    default: {  // 8 finish, 9 abort
        auto it = m_transfers.find(handleOf(7));
        bool ok = it != m_transfers.end();
        // Only a finished download is checked and stored. An upload or an abort succeeds as soon
        // as its handle is known.
        if (ok && r.service == 8 && !it->second.upload) {
            const Transfer &t = it->second;
            ok = t.data.size() == t.size &&
                 static_cast<std::uint32_t>(crc32(0, t.data.data(), static_cast<uInt>(t.data.size()))) == t.crc;
            if (ok)
                files[t.name] = t.data;
        }
        if (it != m_transfers.end()) {
            // The transfer is gone even if the check failed, so the client must open a new one to
            // try again.
            m_transfers.erase(it);
            transferEnds.push_back(r.service);
        }
        w.u16(7, ok ? 0 : 1);
        return w.finish();
    }
    }
}

// Service 54 adds a retain file name to retainFiles, and 55 checks that the file exists. The name
// is "Backup" plus a number if 54 carries tag 20, otherwise the application name plus ".ret".
Bytes V3Responder::retain(const V3Request &r)
{
    V3Writer w(r.bigEndian, r.sessionId, 0x82, r.service);
    const V3Tag *state = r.find(20), *file = r.find(19);
    std::string name;
    if (r.service == 54 && state != nullptr) {
        name = "Backup" + std::to_string(u16Of(state->content, r.bigEndian)) + ".ret";
    } else {
        V3Application *a = r.service == 55 && r.find(112) != nullptr ? appNamed(r, 112) : appOfSession(r);
        // With tag 112 on service 55 an unknown application is no error, because the name can be
        // taken from the tag itself. Otherwise a valid session is needed.
        if (a == nullptr && !(r.service == 55 && r.find(112) != nullptr)) {
            w.u16(1, 1);
            return w.finish();
        }
        name = (a != nullptr ? a->name : textOf(r.find(112)->content)) + ".ret";
    }
    // A name given in tag 19 replaces the derived one, but only after the application was
    // resolved, so it does not make up for a missing session.
    if (file != nullptr)
        name = textOf(file->content);
    std::uint16_t result = 0;
    if (r.service == 54) {
        if (std::find(retainFiles.begin(), retainFiles.end(), name) == retainFiles.end())
            retainFiles.push_back(name);
    } else if (std::find(retainFiles.begin(), retainFiles.end(), name) == retainFiles.end()) {
        // A retain file may also lie in the tree, below the application's directory.
        bool inTree = false;
        // Looks for a path that ends in a slash and the whole file name: "dir/A.ret" matches
        // "A.ret", but "dir/BA.ret" does not.
        for (const auto &f : files)
            inTree = inTree || (f.first.size() > name.size() + 1 && f.first.compare(f.first.size() - name.size(), name.size(), name) == 0 && f.first[f.first.size() - name.size() - 1] == '/');
        result = inTree ? 0 : 50;
    }
    w.text(19, retainReplyName.empty() ? name : retainReplyName);
    w.u16(1, result);
    return w.finish();
}

// Empty for a service it does not simulate.
Bytes V3Responder::device(const V3Request &r)
{
    V3Writer w(r.bigEndian, r.sessionId, static_cast<std::uint16_t>(r.group + 0x80), r.service);
    // Gives the same error as handle() does for services it does not know, so a feature that is
    // switched off looks as if it did not exist. It finishes the writer, so it has to be called
    // before any other tag is written.
    const auto unknown = [&] {
        w.u16(0xFF7F, 770);
        return w.finish();
    };
    if (r.group == 1 && r.service == 7) {
        if (!hasOpModes)
            return unknown();
        w.u32(84, opMode);
        return w.finish();
    }
    if (r.group == 1 && r.service == 6) {
        if (!hasOpModes)
            return unknown();
        const V3Tag *mode = r.find(84);
        // The mode changes only if the configured result is 0. Any other result is reported and
        // the old mode stays.
        if (opModeChangeResult == 0 && mode != nullptr)
            opMode = value(mode->content, r.bigEndian);
        w.u16(1, static_cast<std::uint16_t>(opModeChangeResult));
        return w.finish();
    }
    if (r.group == 1 && r.service == 4) {
        const V3Tag *config = r.find(50);
        // 0xFFFFFFFF records that the request had no tag 50.
        originResets.push_back(config != nullptr ? value(config->content, r.bigEndian) : 0xFFFFFFFF);
        w.u16(1, 0);
        w.u32(51, 0);
        return w.finish();
    }
    if (r.group == 1 && r.service == 11) {
        if (!hasResetConfig)
            return unknown();
        w.u16(1, 0);
        w.u32(50, resetOptions);
        w.u32(52, resetRights);
        w.open(132);
        w.u16(53, static_cast<std::uint16_t>(resetDescriptions.size()));
        // These texts go out without a terminating zero, one tag 54 for each; the count in tag 53
        // comes before them.
        for (const std::string &d : resetDescriptions)
            w.blob(54, Bytes(d.begin(), d.end()));
        w.close(132);
        return w.finish();
    }
    if (r.group == 1 && r.service == 9) {
        if (!hasRename)
            return unknown();
        const V3Tag *name = r.find(88);
        std::string text;
        // Reads two bytes per character up to a zero or the end, and an odd last byte is ignored.
        // Only the low byte of each character is kept, so 41 00 in little-endian gives "A".
        for (std::size_t i = 0; name != nullptr && i + 1 < name->content.size(); i += 2) {
            std::uint16_t c = r.bigEndian ? static_cast<std::uint16_t>((name->content[i] << 8) | name->content[i + 1])
                                          : static_cast<std::uint16_t>(name->content[i] | (name->content[i + 1] << 8));
            if (c == 0)
                break;
            text.push_back(static_cast<char>(c));
        }
        identity.nodeName = text;
        w.u16(1, 0);
        return w.finish();
    }
    if (r.group == 6 && (r.service == 4 || r.service == 5)) {
        const V3Tag *component = r.find(16), *key = r.find(17), *text = r.find(19);
        if (component == nullptr || key == nullptr) {
            w.u16(1, 1);
            return w.finish();
        }
        std::string name = textOf(component->content) + "." + textOf(key->content);
        std::uint16_t result = 0;
        // Service 5 deletes a setting and gives 16 if there was none. Service 4 stores the text of
        // tag 19, or gives 1 without it.
        if (r.service == 5)
            result = settings.erase(name) == 1 ? 0 : 16;
        else if (text != nullptr)
            settings[name] = textOf(text->content);
        else
            result = 1;
        w.u16(1, result);
        return w.finish();
    }
    return {};
}

} // namespace ctlsim

namespace ctlsim {

namespace {

// The offset and area of a read byte code (02 lo hi 06 area, or 03 four bytes 06 area) at at.
bool addressOf(const Bytes &code, std::size_t at, std::uint32_t &offset, std::uint16_t &area)
{
    // The offset is low byte first whatever the order of the message: 02 34 12 06 05 gives offset
    // 0x1234 in area 5. The size test comes before the bytes behind the first are read.
    if (at < code.size() && code[at] == 0x02 && code.size() >= at + 5 && code[at + 3] == 0x06) {
        offset = code[at + 1] | (std::uint32_t(code[at + 2]) << 8);
        area = code[at + 4];
        return true;
    }
    // The long form has four offset bytes: 03 78 56 34 12 06 05 gives 0x12345678 in area 5.
    if (at < code.size() && code[at] == 0x03 && code.size() >= at + 7 && code[at + 5] == 0x06) {
        offset = code[at + 1] | (std::uint32_t(code[at + 2]) << 8) | (std::uint32_t(code[at + 3]) << 16)
                 | (std::uint32_t(code[at + 4]) << 24);
        area = code[at + 6];
        return true;
    }
    return false;
}

} // namespace

// Service 1 reads memory areas and service 2 writes them, each by a list of entries with a small
// byte code for the address. The error goes out in tag 65 of a normal reply.
Bytes V3Responder::monitoring(const V3Request &r, std::vector<std::string> &v)
{
    V3Writer w(r.bigEndian, r.sessionId, 0x9B, r.service);
    const V3Tag *session = r.find(1);
    std::uint32_t error = moniError;
    // A moniError that is set takes precedence over all checks. Otherwise the request needs a
    // known session followed by the 16-byte data GUID of its application, 20 bytes in all, or it
    // gets 11.
    if (error == 0) {
        error = 11;
        if (session != nullptr && session->content.size() >= 20) {
            auto it = m_appSessions.find(value(Bytes(session->content.begin(), session->content.begin() + 4), r.bigEndian));
            if (it != m_appSessions.end()
                && Bytes(session->content.begin() + 4, session->content.begin() + 20) == applications[it->second].dataGuid)
                error = 0;
        }
    }
    const V3Tag *entries = r.find(r.service == 1 ? 2 : 3);
    if (error == 0 && entries == nullptr) {
        v.push_back("monitoring request without entries");
        error = 1;
    }
    Bytes values;
    std::size_t taken = 0;
    // Without entries the reference binds to the empty values. The loop does not run in that case,
    // since error is no longer 0.
    const Bytes &c = entries != nullptr ? entries->content : values;
    std::size_t at = 0;
    // The shortest entry has 10 bytes; the zero fill at most 3.
    while (error == 0 && at + 10 <= c.size()) {
        std::uint16_t word = static_cast<std::uint16_t>(value(Bytes(c.begin() + at, c.begin() + at + 2), r.bigEndian));
        at += 2;
        std::uint32_t size = 0;
        // The top two bits give the size: 1, 2 and 3 stand for 1, 2 and 4 bytes, so 0x8000 means 2
        // bytes. With 0, and in every write, the size follows in four bytes.
        const std::uint32_t code = word >> 14;
        if (r.service == 2 || code == 0) {
            if (at + 4 > c.size())
                break;
            size = value(Bytes(c.begin() + at, c.begin() + at + 4), r.bigEndian);
            at += 4;
        } else {
            size = code == 1 ? 1 : code == 2 ? 2 : 4;
        }
        Bytes data;
        if (r.service == 2) {
            // An entry that runs past the end of the content stops the loop without an error, and
            // what was handled before it still counts.
            if (at + size > c.size())
                break;
            data.assign(c.begin() + at, c.begin() + at + size);
            at += size;
        }
        if (at + 2 > c.size())
            break;
        const std::uint16_t len = static_cast<std::uint16_t>(value(Bytes(c.begin() + at, c.begin() + at + 2), r.bigEndian));
        at += 2;
        if (at + len > c.size())
            break;
        const Bytes bytecode(c.begin() + at, c.begin() + at + len);
        at += len;
        std::uint32_t offset = 0;
        std::uint16_t area = 0;
        // In a write the address starts three bytes into the byte code, in a read at its
        // beginning.
        if (!addressOf(bytecode, r.service == 2 ? 3 : 0, offset, area)) {
            v.push_back("monitoring byte code not understood: " + hex(bytecode));
            error = 1;
            break;
        }
        Bytes &mem = memory[area];
        if (r.service == 2) {
            // A write beyond the end enlarges the area with zeros. Reads never enlarge it and see
            // zeros there instead.
            if (mem.size() < offset + data.size())
                mem.resize(offset + data.size(), 0);
            std::copy(data.begin(), data.end(), mem.begin() + offset);
            moniWrites++;
            continue;
        }
        // Tested before the value is added: with a limit of 2 and three entries, the reply holds
        // two values and error 8. Writes do not get here.
        if (moniMaxValues != 0 && taken == moniMaxValues) {
            error = 8;
            break;
        }
        // Each value is preceded by the word of its entry, so the client can tell how many bytes
        // follow.
        append(values, u16Bytes(word, r.bigEndian));
        for (std::uint32_t i = 0; i < size; i++)
            values.push_back(offset + i < mem.size() ? mem[offset + i] : 0);
        taken++;
    }
    // Tag 64 is sent for reads even after an error, with the values gathered up to then or empty.
    if (r.service == 1)
        w.blob(64, values);
    w.u32(65, error);
    return w.finish();
}

} // namespace ctlsim
