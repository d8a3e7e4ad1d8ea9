#!/usr/bin/env bash
# Writes the seed corpus of channelsecurity_fuzzer.cpp into corpus/channelsecurity:
# for each policy and mode one round trip and one tampered round trip over a client
# and a server pair of 2048-bit keys the openssl command makes, and one raw chunk.
set -euo pipefail
out="$(cd "$(dirname "$0")" && pwd)/corpus/channelsecurity"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
for side in client server; do
    openssl req -x509 -newkey rsa:2048 -nodes -keyout $side.pem -subj "/CN=$side" -days 30 \
        -outform DER -out $side.der 2>/dev/null
    openssl pkcs8 -topk8 -nocrypt -in $side.pem -outform DER -out $side.key.der
done
mkdir -p "$out"
python3 - "$out" <<'PY'
import struct, sys
out = sys.argv[1]
blob = lambda b: struct.pack('<H', len(b)) + b
parts = b''.join(blob(open(f, 'rb').read()) for f in ('client.der', 'client.key.der', 'server.der', 'server.key.der'))
def seed(name, policy, flags, body, at=0):
    open(f'{out}/{name}', 'wb').write(bytes([policy, flags]) + struct.pack('<H', at) + parts + body)
names = ['none', 'basic128rsa15', 'basic256', 'basic256sha256', 'aes128', 'aes256pss']
for p, n in enumerate(names):
    modes = [('', 0)] if p == 0 else [('_sign', 0), ('_encrypt', 1)]
    for m, bit in modes:
        seed(f'{n}{m}_roundtrip', p, bit | 2, b'body of an open request')
        if p:
            seed(f'{n}{m}_tampered', p, bit | 6, b'body', at=300)
seed('raw_unsecured_chunk', 0, 0, b'OPNF\x20\x00\x00\x00\x07\x00\x00\x00' + struct.pack('<i', 47)
     + b'http://opcfoundation.org/UA/SecurityPolicy#None' + b'\xff' * 8 + b'\x01\x00\x00\x00\x02\x00\x00\x00')
seed('raw_secured_header', 3, 1, b'OPNF\x00\x01\x00\x00\x07\x00\x00\x00' + struct.pack('<i', 57)
     + b'http://opcfoundation.org/UA/SecurityPolicy#Basic256Sha256' + struct.pack('<i', 4) + b'\x30\x02\x05\x00'
     + struct.pack('<i', 20) + b'\x00' * 20 + b'\x00' * 256)
PY
