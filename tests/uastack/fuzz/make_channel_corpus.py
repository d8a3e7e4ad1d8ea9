#!/usr/bin/env python3
"""Seeds of the message-layer fuzz target: a server's side of a channel under None.

Each seed is a two-byte length of the handshake part (ACK, OPN response), then the
chunks that follow once a Read (request id 2) and a Publish (3) are outstanding.
Run from anywhere; writes into corpus/channel next to this script.
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "corpus", "channel")
NONE = b"http://opcfoundation.org/UA/SecurityPolicy#None"
CHANNEL, TOKEN = 7, 1


def u32(v):
    return struct.pack("<I", v)


def node4(i):
    return b"\x01\x00" + struct.pack("<H", i)


def response_header(handle=0, result=0):
    # Timestamp, handle, result, no diagnostics, empty string table, no additional header
    return struct.pack("<QII", 0, handle, result) + b"\x00" + u32(0) + b"\x00\x00\x00"


def ack(receive=65536, send=65536, max_message=0, max_chunks=0):
    body = u32(0) + u32(receive) + u32(send) + u32(max_message) + u32(max_chunks)
    return b"ACKF" + u32(8 + len(body)) + body


def err(code, reason=b"busy"):
    body = u32(code) + u32(len(reason)) + reason
    return b"ERRF" + u32(8 + len(body)) + body


def opn(seq, request_id, token=TOKEN, lifetime=600000):
    body = node4(449) + response_header() + u32(0)
    body += u32(CHANNEL) + u32(token) + struct.pack("<Q", 0) + u32(lifetime) + u32(0)
    head = u32(CHANNEL) + u32(len(NONE)) + NONE + u32(0xFFFFFFFF) + u32(0xFFFFFFFF) + u32(seq) + u32(request_id)
    return b"OPNF" + u32(8 + len(head) + len(body)) + head + body


def msg(seq, request_id, body, kind=b"F", typ=b"MSG", token=TOKEN):
    head = u32(CHANNEL) + u32(token) + u32(seq) + u32(request_id)
    return typ + kind + u32(8 + len(head) + len(body)) + head + body


def read_response(value=42):
    dv = b"\x01" + b"\x06" + struct.pack("<i", value)   # DataValue with an Int32 value
    return node4(634) + response_header() + u32(1) + dv + struct.pack("<i", -1)


def service_fault(code=0x80260000):
    return node4(397) + response_header(result=code)


def seed(handshake, rest=b""):
    return struct.pack("<H", len(handshake)) + handshake + rest


def main():
    os.makedirs(OUT, exist_ok=True)
    hs = ack() + opn(1, 1)
    body = read_response()
    half = len(body) // 2
    seeds = {
        "read_response": seed(hs, msg(2, 2, read_response())),
        "two_chunks": seed(hs, msg(2, 2, body[:half], b"C") + msg(3, 2, body[half:])),
        "service_fault": seed(hs, msg(2, 3, service_fault()) + msg(3, 2, read_response())),
        "abort_chunk": seed(hs, msg(2, 2, u32(0x80850000) + u32(0), b"A")),
        "unsolicited_open": seed(hs, opn(2, 4, token=2) + msg(3, 2, read_response(), token=2)),
        "close": seed(hs, msg(2, 0, b"", typ=b"CLO")),
        "server_error": seed(hs, err(0x807D0000)),
        "ack_error": seed(err(0x80820000)),
        "unknown_request": seed(hs, msg(2, 99, read_response())),
        "wrong_sequence": seed(hs, msg(5, 2, read_response())),
        "small_ack": seed(ack(receive=1024) + opn(1, 1)),
        "truncated": seed(hs, msg(2, 2, read_response())[:20]),
        # 1200 bytes of body in two chunks (above a 1000-byte message limit), then the Publish's answer
        "too_large": seed(hs, msg(2, 2, bytes(600), b"C") + msg(3, 2, bytes(600)) + msg(4, 3, service_fault())),
    }
    for name, data in seeds.items():
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
