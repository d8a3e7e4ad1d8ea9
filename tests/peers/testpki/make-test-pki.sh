#!/usr/bin/env bash
# Makes a throw-away test PKI with the openssl command:
#   ca/        root CA (trusted) with its CRL, second CA "ca2" without a CRL,
#              intermediate CA "inter" (issuers folder) with its CRL
#   client/    client certificate and key (PEM, DER, and PEM encrypted with "test-password")
#   server/    server certificate and key, for the test server
#   certs/     cases: untrusted (self-signed), expired, revoked, nocrl (by ca2), chained (by inter),
#              client1024 and client3072 (clients with keys outside or at the edge of policy ranges),
#              server certificates naming only localhost, only 127.0.0.1, only ::1 or nothing
#              (srv-dns, srv-ip4, srv-ip6, srv-nonames), user (an X509 user); keys also as DER;
#              own certificates: own-upper (URI scheme in capitals), own-emptyski (subject key
#              identifier = SHA-1 of empty input), own-2030 (valid only through January 2030);
#              damaged stores: pemtext.der (PEM text), ca.crl.der.pem (a DER CRL);
#              stale.crl.pem (the root's CRL whose next update passed in 2021);
#              server certificates signed with SHA-1 (srv-sha1), with a key usage of only
#              Digital Signature and Key Encipherment (srv-partialku), with the URI in other
#              letter case (srv-uricase), named "host:4840" (srv-hostport); two CAs "xa" and
#              "xb" that sign each other (ca/xa-by-xb, ca/xb-by-xa) and srv-cross issued by xa;
#              srv-wronguri: a server certificate of the root CA for another application's URI;
#              srv-gateway: one for the device gateway's URI (urn:tarrowind:gateway/Configuration/)
#   store/     trusted, issuers, crl folders as the PKI provider reads them
#   server-pki/ the test server's folders, the client's certificate in its trusted folder
# Usage: make-test-pki.sh OUTDIR   (does nothing when OUTDIR holds this version's marker)
set -euo pipefail
out=${1:?output folder}
marker=.complete-8
[[ -f "$out/$marker" ]] && exit 0
rm -rf "$out"
mkdir -p "$out"/{ca,client,server,certs,store/trusted,store/issuers,store/crl,server-pki/trusted/certs,server-pki/own/certs,server-pki/own/private,server-pki/rejected}
cd "$out"
ossl() { openssl "$@" 2>/dev/null; }

cat > ca/ext.cnf <<'CNF'
[ca_ext]
basicConstraints = critical, CA:TRUE
keyUsage = critical, keyCertSign, cRLSign
subjectKeyIdentifier = hash
[client_ext]
basicConstraints = critical, CA:FALSE
keyUsage = critical, digitalSignature, nonRepudiation, keyEncipherment, dataEncipherment
extendedKeyUsage = clientAuth, serverAuth
subjectAltName = URI:urn:quenvale:test:client, DNS:localhost
[server_ext]
basicConstraints = critical, CA:FALSE
keyUsage = critical, digitalSignature, nonRepudiation, keyEncipherment, dataEncipherment
extendedKeyUsage = clientAuth, serverAuth
subjectAltName = URI:urn:quenvale:test:server, DNS:localhost, IP:127.0.0.1
[srv_dns]
basicConstraints = critical, CA:FALSE
keyUsage = critical, digitalSignature, nonRepudiation, keyEncipherment, dataEncipherment
subjectAltName = URI:urn:quenvale:test:server, DNS:localhost
[srv_ip4]
basicConstraints = critical, CA:FALSE
keyUsage = critical, digitalSignature, nonRepudiation, keyEncipherment, dataEncipherment
subjectAltName = URI:urn:quenvale:test:server, IP:127.0.0.1
[srv_ip6]
basicConstraints = critical, CA:FALSE
keyUsage = critical, digitalSignature, nonRepudiation, keyEncipherment, dataEncipherment
subjectAltName = URI:urn:quenvale:test:server, IP:::1
[srv_nonames]
basicConstraints = critical, CA:FALSE
keyUsage = critical, digitalSignature, nonRepudiation, keyEncipherment, dataEncipherment
[srv_partialku]
basicConstraints = critical, CA:FALSE
keyUsage = critical, digitalSignature, keyEncipherment
extendedKeyUsage = clientAuth, serverAuth
subjectAltName = URI:urn:quenvale:test:server, DNS:localhost, IP:127.0.0.1
[srv_uricase]
basicConstraints = critical, CA:FALSE
keyUsage = critical, digitalSignature, nonRepudiation, keyEncipherment, dataEncipherment
extendedKeyUsage = clientAuth, serverAuth
subjectAltName = URI:urn:Quenvale:Test:Server, DNS:LocalHost, IP:127.0.0.1
[srv_wronguri]
basicConstraints = critical, CA:FALSE
keyUsage = critical, digitalSignature, nonRepudiation, keyEncipherment, dataEncipherment
extendedKeyUsage = clientAuth, serverAuth
subjectAltName = URI:urn:attacker:evil:server, DNS:localhost, IP:127.0.0.1
[srv_gateway]
basicConstraints = critical, CA:FALSE
keyUsage = critical, digitalSignature, nonRepudiation, keyEncipherment, dataEncipherment
extendedKeyUsage = clientAuth, serverAuth
subjectAltName = URI:urn:tarrowind:gateway/Configuration/, DNS:localhost, IP:127.0.0.1
[cross_ext]
basicConstraints = critical, CA:TRUE
keyUsage = critical, keyCertSign, cRLSign
subjectKeyIdentifier = hash
authorityKeyIdentifier = keyid
[own_upper]
basicConstraints = critical, CA:FALSE
keyUsage = critical, digitalSignature, nonRepudiation, keyEncipherment, dataEncipherment
subjectAltName = URI:URN:quenvale:test:upper, DNS:localhost
[own_emptyski]
basicConstraints = critical, CA:FALSE
keyUsage = critical, digitalSignature, nonRepudiation, keyEncipherment, dataEncipherment
subjectKeyIdentifier = DA:39:A3:EE:5E:6B:4B:0D:32:55:BF:EF:95:60:18:90:AF:D8:07:09
subjectAltName = URI:urn:quenvale:test:client, DNS:localhost
CNF

# One "openssl ca" database per issuing CA, for revocation lists and back-dated certificates.
make_ca_db() {  # name
    mkdir -p "ca/$1.db"; : > "ca/$1.db/index.txt"; echo 1000 > "ca/$1.db/serial"; echo 1000 > "ca/$1.db/crlnumber"
    cat > "ca/$1.cnf" <<CNF
[ca]
default_ca = this
[this]
database = ca/$1.db/index.txt
serial = ca/$1.db/serial
crlnumber = ca/$1.db/crlnumber
new_certs_dir = ca/$1.db
certificate = ca/$1.pem
private_key = ca/$1.key
default_md = sha256
default_days = 3650
default_crl_days = 3650
policy = any
unique_subject = no
copy_extensions = none
[any]
commonName = supplied
CNF
}

newkey() { ossl genpkey -algorithm RSA -pkeyopt rsa_keygen_bits:${2:-2048} -out "$1"; }

# Root CA and second CA, self-signed.
for ca in ca ca2; do
    newkey ca/$ca.key
    ossl req -new -x509 -key ca/$ca.key -sha256 -days 3650 -subj "/CN=Quenvale Test $ca" \
        -extensions ca_ext -config ca/ext.cnf -out ca/$ca.pem
    make_ca_db $ca
done
# Intermediate CA under the root.
newkey ca/inter.key
ossl req -new -key ca/inter.key -subj "/CN=Quenvale Test inter" -out ca/inter.csr
ossl ca -batch -config ca/ca.cnf -extfile ca/ext.cnf -extensions ca_ext -in ca/inter.csr -out ca/inter.pem -notext
make_ca_db inter

issue() {  # ca name ext [extra ca args...]; BITS= sets the key size
    local ca=$1 name=$2 ext=$3; shift 3
    newkey certs/$name.key ${BITS:-2048}
    ossl req -new -key certs/$name.key -subj "/CN=Quenvale Test $name" -out certs/$name.csr
    ossl ca -batch -config ca/$ca.cnf -extfile ca/ext.cnf -extensions $ext -in certs/$name.csr \
        -out certs/$name.pem -notext "$@"
    ossl x509 -in certs/$name.pem -outform DER -out certs/$name.der
}

issue ca client client_ext
issue ca server server_ext
issue ca expired client_ext -startdate 20200101000000Z -enddate 20210101000000Z
issue ca revoked client_ext
issue ca2 nocrl client_ext
issue inter chained client_ext
BITS=1024 issue ca client1024 client_ext
BITS=3072 issue ca client3072 client_ext
issue ca srv-dns srv_dns
issue ca srv-ip4 srv_ip4
issue ca srv-ip6 srv_ip6
issue ca srv-nonames srv_nonames
issue ca user client_ext
issue ca own-upper own_upper
issue ca own-emptyski own_emptyski
issue ca srv-sha1 server_ext -md sha1
issue ca srv-partialku srv_partialku
issue ca srv-uricase srv_uricase
issue ca srv-wronguri srv_wronguri
issue ca srv-gateway srv_gateway
newkey certs/srv-hostport.key
ossl req -new -key certs/srv-hostport.key -subj "/CN=host:4840" -out certs/srv-hostport.csr
ossl ca -batch -config ca/ca.cnf -extfile ca/ext.cnf -extensions server_ext -in certs/srv-hostport.csr \
    -out certs/srv-hostport.pem -notext
ossl x509 -in certs/srv-hostport.pem -outform DER -out certs/srv-hostport.der
# Two CAs signing each other's key, and a server certificate under one of them.
for x in xa xb; do
    newkey ca/$x.key
    ossl req -new -x509 -key ca/$x.key -sha256 -days 3650 -subj "/CN=Quenvale Test $x" \
        -extensions ca_ext -config ca/ext.cnf -out ca/$x.pem
    ossl req -new -key ca/$x.key -subj "/CN=Quenvale Test $x" -out ca/$x.csr
done
ossl x509 -req -in ca/xa.csr -CA ca/xb.pem -CAkey ca/xb.key -set_serial 11 -days 3650 -sha256 \
    -extfile ca/ext.cnf -extensions cross_ext -outform DER -out ca/xa-by-xb.der
ossl x509 -req -in ca/xb.csr -CA ca/xa.pem -CAkey ca/xa.key -set_serial 12 -days 3650 -sha256 \
    -extfile ca/ext.cnf -extensions cross_ext -outform DER -out ca/xb-by-xa.der
newkey certs/srv-cross.key
ossl req -new -key certs/srv-cross.key -subj "/CN=Quenvale Test srv-cross" -out certs/srv-cross.csr
ossl x509 -req -in certs/srv-cross.csr -CA ca/xa.pem -CAkey ca/xa.key -set_serial 13 -days 3650 -sha256 \
    -extfile ca/ext.cnf -extensions server_ext -outform DER -out certs/srv-cross.der
# Fixed dates, so tests set their clock against them whatever day the PKI was made.
issue ca own-2030 client_ext -startdate 20300101000000Z -enddate 20300201000000Z
for name in client1024 client3072 srv-dns srv-ip4 srv-ip6 srv-nonames srv-wronguri user server expired; do
    ossl pkey -in certs/$name.key -outform DER -out certs/$name.key.der
done
ossl ca -config ca/ca.cnf -revoke certs/revoked.pem
newkey certs/untrusted.key
ossl req -new -x509 -key certs/untrusted.key -sha256 -days 3650 -subj "/CN=Quenvale Test untrusted" \
    -extensions client_ext -config ca/ext.cnf -out certs/untrusted.pem
ossl x509 -in certs/untrusted.pem -outform DER -out certs/untrusted.der
ossl pkey -in certs/untrusted.key -outform DER -out certs/untrusted.key.der
for ca in ca inter; do ossl ca -config ca/$ca.cnf -gencrl -out ca/$ca.crl.pem; done
# A CRL of the root whose next update has passed.
ossl ca -config ca/ca.cnf -gencrl -crl_lastupdate 20200101000000Z -crl_nextupdate 20210101000000Z \
    -out certs/stale.crl.pem
# Files whose content does not match their extension.
cp ca/ca.pem certs/pemtext.der
ossl crl -in ca/ca.crl.pem -outform DER -out certs/ca.crl.der.pem

# Client and server material.
cp certs/client.pem certs/client.der certs/client.key client/
ossl pkey -in client/client.key -outform DER -out client/client.key.der
ossl pkey -in client/client.key -aes256 -passout pass:test-password -out client/client.key.enc.pem
cp certs/server.pem certs/server.der certs/server.key server/
cat certs/chained.der > certs/chain3.der
ossl x509 -in ca/inter.pem -outform DER >> certs/chain3.der
ossl x509 -in ca/ca.pem -outform DER >> certs/chain3.der

# The provider's store.
cp ca/ca.pem ca/ca2.pem store/trusted/
ossl x509 -in ca/ca.pem -outform DER -out store/trusted/ca.der
rm store/trusted/ca.pem
cp ca/inter.pem store/issuers/
cp ca/ca.crl.pem ca/inter.crl.pem store/crl/
cat store/trusted/ca2.pem ca/ca.pem > store/trusted-bundle.pem
# The test server's folders: it trusts the client.
cp client/client.der server-pki/trusted/certs/
cp server/server.pem server-pki/own/certs/
cp server/server.key server-pki/own/private/
touch "$marker"
