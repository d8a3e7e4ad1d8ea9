#!/usr/bin/env bash
# Writes the seed corpus of loaders_fuzz.cpp into corpus/loaders: each seed is the
# loader's number as one byte, then a file the openssl command made. Small keys and
# one PBKDF2 round keep each run fast.
set -euo pipefail
out="$(cd "$(dirname "$0")" && pwd)/corpus/loaders"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
openssl genrsa -out key.pem 1024 2>/dev/null
openssl rsa -in key.pem -outform DER -out key.der 2>/dev/null
openssl pkcs8 -topk8 -in key.pem -outform DER -nocrypt -out key8.der
openssl pkcs8 -topk8 -in key.pem -v2 aes-256-cbc -iter 1 -passout pass:pw -out key8enc.pem
openssl rsa -in key.pem -pubout -outform DER -out pub.der 2>/dev/null
openssl req -new -key key.pem -subj /CN=seed -outform DER -out req.der
openssl req -x509 -key key.pem -subj /CN=seed -days 30 -out cert.pem
openssl x509 -in cert.pem -outform DER -out cert.der
printf '' > index.txt
printf '01\n' > crlnumber
cat > ca.cnf <<'CNF'
[ca]
default_ca = seed
[seed]
database = index.txt
crlnumber = crlnumber
default_md = sha256
default_crl_days = 30
CNF
openssl ca -config ca.cnf -gencrl -keyfile key.pem -cert cert.pem -out crl.pem 2>/dev/null
openssl crl -in crl.pem -outform DER -out crl.der
openssl pkcs12 -export -inkey key.pem -in cert.pem -passout pass:pw -iter 1 -maciter -out bundle.p12

mkdir -p "$out"
seed() { { printf "\\x$1"; cat "${@:3}"; } > "$out/$2"; }
seed 00 private_pem_encrypted key8enc.pem
seed 00 private_pem_plain key.pem
seed 01 private_der_pkcs1 key.der
seed 01 private_der_pkcs8 key8.der
seed 02 public_der pub.der
seed 03 request_der req.der
seed 04 certificate_pem cert.pem
seed 04 certificate_der cert.der
seed 05 crl_pem crl.pem
seed 05 crl_der crl.der
printf 'pw\n' > pw.txt
seed 06 keypair_password pw.txt key8enc.pem
seed 07 provider_der key.der
seed 07 provider_pem key.pem
seed 07 provider_pkcs12 bundle.p12
seed 08 chain cert.der cert.der
