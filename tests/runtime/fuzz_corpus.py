#!/usr/bin/env python3
"""Writes the seed corpora of the communication stack's fuzz targets from the worked examples
of their wire formats. Run from anywhere; it rewrites the seed folders it knows."""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def write(folder, name, data):
    path = os.path.join(HERE, folder, 'fuzz', 'corpus', name.split('/')[0])
    os.makedirs(path, exist_ok=True)
    with open(os.path.join(path, name.split('/')[1]), 'wb') as f:
        f.write(bytes(data))


FIXTURES = os.path.join(HERE, '..', 'peers', 'ctlsim', 'fixtures')


def fixture(name):
    """The bytes of one of the simulator's hand-typed golden packages."""
    out = []
    with open(os.path.join(FIXTURES, name)) as f:
        for text in f:
            out += [int(t, 16) for t in text.split('#')[0].split()]
    return out


# ---- serial line ----

def crc16(data):
    crc = 0x1D0F
    for b in data:
        crc ^= b << 8
        for _ in range(8):
            crc = ((crc << 1) ^ 0x1021) if crc & 0x8000 else crc << 1
            crc &= 0xFFFF
    return crc


def stuffed(data):
    out = []
    for b in data:
        out += {0x11: [0x23, ord('1')], 0x13: [0x23, ord('2')], 0x23: [0x23, ord('_')]}.get(b, [b])
    return out


def with_crc(data):
    c = crc16(data)
    return list(data) + [c >> 8, c & 0xFF]


def framed(start, content, end):
    return [0x23, ord(start)] + stuffed(content) + [0x23, ord(end)]


def telegram(kind, data, version=1):
    return framed('T', with_crc([version, kind] + list(data)), 't')


def line():
    # setup byte: bit 0 auto addressing, bit 1 half duplex, bits 2-3 extension, bits 4-6 state
    hdx = 0x02 | (2 << 2)
    write('CmpBlkDrvCom', 'line/block_abc', [0x00] + [0x23, 0x3C, 0x61, 0x62, 0x63, 0x8C, 0xDA, 0x23, 0x3E])
    write('CmpBlkDrvCom', 'line/block_stuffed', [0x00] + framed('<', with_crc([0x11, 0x13, 0x23, 0x00, 0xFF]), '>'))
    write('CmpBlkDrvCom', 'line/block_512', [0x00] + framed('<', with_crc([i & 0xFF for i in range(512)]), '>'))
    write('CmpBlkDrvCom', 'line/address_request', [0x01] + framed('H', [0x05, 0xFA], 'h'))
    write('CmpBlkDrvCom', 'line/address_answer', [0x01] + framed('H', [0x05, 0x07, 0xFA, 0xF8], 'h'))
    token = [0x5A] * 30
    write('CmpBlkDrvCom', 'line/hdx_init_request', [hdx] + telegram(1, [i for i in range(30)]))
    write('CmpBlkDrvCom', 'line/hdx_init_answer', [hdx | (1 << 4)] + telegram(129, token))
    write('CmpBlkDrvCom', 'line/hdx_addr_request', [hdx | (2 << 4)] + telegram(2, [0x34, 0x12, 0x01]))
    write('CmpBlkDrvCom', 'line/hdx_addr_answer', [hdx | (3 << 4)] + telegram(130, [0x00, 0x00, 0x02]))
    write('CmpBlkDrvCom', 'line/hdx_token', [hdx | (5 << 4) | 0x80] + telegram(3, [0x00, 0x00]))
    write('CmpBlkDrvCom', 'line/noise_then_block',
          [0x00] + [0x41, 0x23, 0x23, 0x23, 0x3E, 0x23, 0x78] + framed('<', with_crc([1, 2, 3]), '>'))
    write('CmpBlkDrvCom', 'line/endless', [0x00, 0x23, 0x3C] + [0x55] * 600 + framed('<', with_crc([9]), '>'))


# ---- router packages and the TCP stream ----

OWN_TCP = [192, 168, 1, 10, 0x2D, 0xDC]
PEER_TCP = [192, 168, 1, 20, 0x2D, 0xDC]


def package(content, receiver=OWN_TCP, sender=PEER_TCP, protocol=0x40, message=0):
    head = [0xC5, (15 << 3) | 3, 0x40, protocol, message, (len(sender) // 2) << 4 | (len(receiver) // 2)]
    head += list(receiver) + list(sender)
    if len(head) % 4:
        head += [0, 0]
    return head + list(content)


def tcp_frame(pkg, magic=0xE8170100, size=None):
    return list(struct.pack('<II', magic, len(pkg) + 8 if size is None else size)) + list(pkg)


def stream():
    # first byte: bits 0-2 the largest piece (1, 2, 3, 7, 8, 13, 64, 600), the rest the cuts
    one = tcp_frame(package([1, 2, 3, 4]))
    write('CmpBlkDrvTcp', 'stream/one_frame', [0x07] + one)
    write('CmpBlkDrvTcp', 'stream/byte_by_byte', [0x00] + one)
    write('CmpBlkDrvTcp', 'stream/small_pieces', [0x13] + one + one)
    write('CmpBlkDrvTcp', 'stream/two_frames_one_segment', [0x07] + one + tcp_frame(package([5] * 100)))
    write('CmpBlkDrvTcp', 'stream/largest_frame', [0x0E] + tcp_frame(package([7] * (512 - 20))))
    write('CmpBlkDrvTcp', 'stream/size_8', [0x07] + tcp_frame([], size=8) + one)
    write('CmpBlkDrvTcp', 'stream/size_521', [0x07] + tcp_frame([0] * 513, size=521))
    write('CmpBlkDrvTcp', 'stream/magic_swapped', [0x07] + list(struct.pack('>I', 0xE8170100)) + one[4:])
    write('CmpBlkDrvTcp', 'stream/not_a_package', [0x07] + tcp_frame([0xC4] + [0] * 19))
    write('CmpBlkDrvTcp', 'stream/short_receiver', [0x07] + tcp_frame(package([1], receiver=[0, 1])))
    write('CmpBlkDrvTcp', 'stream/frame_layer4', [0x07] + fixture('frame_layer4.hex'))
    write('CmpBlkDrvTcp', 'stream/frame_layer4_3_5_then_bytes', [0x01] + fixture('frame_layer4.hex') * 2)


# ---- name-service replies ----

def reply():
    # first byte: bits 0-1 the scan answered (record version 1, 2, 3; 3 keeps the request id),
    # bits 2-5 the sender's address length
    for version in ('0101', '0103', '0400'):
        pkg = fixture('ns_identification_%s.hex' % version)
        for scan in range(3):
            write('CmpNameServiceClient', 'reply/v%s_record%d' % (version, scan + 1), [scan | 3 << 2] + pkg)
    pkg = fixture('ns_identification_0400.hex')
    write('CmpNameServiceClient', 'reply/unknown_request', [3 | 3 << 2] + pkg)
    write('CmpNameServiceClient', 'reply/no_sender', [2] + pkg)
    swapped = fixture('ns_identification_0103.hex')
    swapped[2:4] = [0x01, 0x02]
    write('CmpNameServiceClient', 'reply/version_bytes_swapped', [1 | 3 << 2] + swapped)


# ---- layer-4 packages ----

def le16(v):
    return list(struct.pack('<H', v))


def le32(v):
    return list(struct.pack('<I', v))


def seal(meta):
    meta = list(meta)
    meta[4:8] = [0, 0, 0, 0]
    meta[4:8] = le32(zlib.crc32(bytes(meta)))
    return meta


def block(channel, number, ack, data, first=False, length=0, checksum=0):
    b = [1, 0x01 if first else 0] + le16(channel) + le32(number) + le32(ack)
    if first:
        b += le32(length) + le32(checksum)
    return b + list(data)


def ack(channel, number):
    return [2, 0] + le16(channel) + le32(number)


def keepalive(channel):
    return [3, 0] + le16(channel)


def close_notice(channel, error):
    return seal([0x84, 0] + le16(0x0101) + [0] * 4 + le16(channel) + le16(error))


def record(flags, package):
    return [flags] + le16(len(package)) + list(package)


def layer4():
    # records [flags][length][package]: bit 0 seals a meta package, bit 1 writes the ids,
    # bit 2 has the client send "ping" first, bits 3-7 tenths of a second passing afterwards
    pong = b'pong'
    answer = block(1, 1, 1, pong, True, len(pong), zlib.crc32(pong))
    write('CmpChannelMgr', 'layer4/request_answer', record(4, ack(1, 1)) + record(0, answer))
    write('CmpChannelMgr', 'layer4/answer_twice', record(4, ack(1, 1)) + record(0, answer) + record(0, answer))
    write('CmpChannelMgr', 'layer4/keepalive', record(0x08, keepalive(1)) + record(0x50, []))
    write('CmpChannelMgr', 'layer4/retransmission', record(4 | (30 << 3), []) + record(0, ack(1, 1)))
    # blocks of 492 bytes on this link (3-component addresses): 472 data bytes in the first,
    # 480 in the others, the rest in the last
    message = bytes(range(256)) * 4
    blocks = [block(1, 1, 1, message[:472], True, len(message), zlib.crc32(message))]
    blocks += [block(1, 2, 1, message[472:952]), block(1, 3, 1, message[952:])]
    write('CmpChannelMgr', 'layer4/message_in_order',
          record(4, ack(1, 1)) + sum((record(0, b) for b in blocks), []))
    write('CmpChannelMgr', 'layer4/message_out_of_order',
          record(4, ack(1, 1)) + record(0, blocks[2]) + record(0, blocks[1]) + record(0, blocks[0]))
    bad = block(1, 1, 1, pong, True, len(pong), zlib.crc32(pong) ^ 1)
    write('CmpChannelMgr', 'layer4/wrong_checksum', record(4, ack(1, 1)) + record(0, bad))
    too_long = block(1, 1, 1, pong, True, 0x10000000, 0)
    write('CmpChannelMgr', 'layer4/message_longer_than_buffer', record(4, ack(1, 1)) + record(0, too_long))
    write('CmpChannelMgr', 'layer4/open_response_pending', record(3, fixture('l4_open_response.hex')))
    write('CmpChannelMgr', 'layer4/open_response_0100_pending', record(3, fixture('l4_open_response_0100.hex')))
    write('CmpChannelMgr', 'layer4/close_notice', record(1, close_notice(1, 0)))
    write('CmpChannelMgr', 'layer4/client_block_reflected', record(0, fixture('l4_first_block_ping.hex')))


# ---- gateway replies ----

GW_MAGIC = 0xB6776A6B


def gw_reply(request, kind, result, content):
    return list(struct.pack('<IIHHI', GW_MAGIC, request, kind, result, len(content))) + list(content)


def gw_record(kind, content):
    return [kind] + le16(len(content)) + list(content)


def gateway_reply():
    # first byte: gateway version 0.5, 1.0, 2.0; second: how the stream is cut (bits 0-2 the
    # largest piece: 1, 2, 5, 16, 17, 64, 600, whole); records [kind][length][content], kind
    # bits 0-2 the request (resolve all 1/2/3, resolve address 3, open channel, resolve name
    # 1; 6 unknown id; 7 raw), bits 3-4 final/partial/progress/notification, bits 5-7 result
    final, partial = 0 << 3, 1 << 3
    infos = [fixture('gw_nsnodeinfo%s.hex' % n) for n in ('', '2', '3')]
    for version in range(3):
        # the records a gateway of this version sends: resolve all, by name, by address
        every, by_name, by_address = infos[version], infos[2 if version == 2 else 0], infos[2 if version == 2 else 1]
        stream = []
        for request in (0, 1, 2):
            stream += gw_record(request | partial, le32(1) + every) + gw_record(request | final, le32(0))
        stream += gw_record(5 | final, le32(1) + by_name) + gw_record(3 | final, le32(1) + by_address)
        write('CmpZaDezezu', 'reply/v%d_every_resolve' % version, [version, 7] + stream)
        write('CmpZaDezezu', 'reply/v%d_two_records_in_pieces' % version,
              [version, 0x12] + gw_record(2 | final, le32(2) + every + every))
        write('CmpZaDezezu', 'reply/v%d_odd_position' % version,
              [version, 7] + gw_record(1 | final, le32(2) + every + [0] + every))
    opened = le32(0x1000) + le32(0x77) + [1, 0, 0, 0]
    write('CmpZaDezezu', 'reply/open_channel', [2, 7] + gw_record(4 | final, opened))
    write('CmpZaDezezu', 'reply/open_channel_byte_by_byte', [2, 0] + gw_record(4 | final, opened))
    write('CmpZaDezezu', 'reply/open_channel_refused', [2, 7] + gw_record(4 | final | 2 << 5, []))
    write('CmpZaDezezu', 'reply/progress_and_notification',
          [2, 3] + gw_record(0 | 2 << 3, le32(5) + le32(10)) + gw_record(0 | 3 << 3, [1, 2]))
    write('CmpZaDezezu', 'reply/unknown_request', [2, 7] + gw_record(6 | final, [1, 2, 3]))
    write('CmpZaDezezu', 'reply/raw_bad_magic', [2, 7] + gw_record(7, [0] * 16))
    raw = list(struct.pack('<IIHHI', GW_MAGIC, 0x1234, 1, 0, 0x7FFFFFFF))
    write('CmpZaDezezu', 'reply/raw_huge_content', [2, 7] + gw_record(7, raw))


# ---- UDP datagrams and address forms ----

def udp_setup(ip_a, mask_a, ip_b, mask_b, sort=2, ports=0x02):
    # per adapter: address, then bits 0-3 configured mask, 4-6 system mask, 7 a real adapter
    # (mask indexes: 0 /24, 1 /16, 2 /8, 5 /32, 6 0.0.0.0, 9 none configured); then the sort
    # option and the port indexes (2 bits per adapter)
    return list(ip_a) + [mask_a] + list(ip_b) + [mask_b] + [sort, ports]


def udp_send(interface, address, pkg):
    pkg = list(pkg) + [0] * (-len(pkg) % 4)
    return [interface << 1] + [len(address)] + list(address) + [0] * (8 - len(address)) + [len(pkg) // 4] + pkg


def udp_receive(entry, ip, port, datagram):
    datagram = list(datagram) + [0] * (-len(datagram) % 4)
    return [1, entry] + list(ip) + list(struct.pack('>H', port)) + [len(datagram) // 4] + datagram


def datagram():
    setup = udp_setup([192, 168, 1, 10], 0x80 | 0x50, [10, 0, 0, 5], 0x80 | 0x52)
    own24 = [0x02, 0x0A]                    # port index 2, last octet 10 (/24: 2 bytes)
    peer24 = [0x00, 0x14]                   # port index 0, host .20
    pkg = package([1, 2, 3, 4], receiver=peer24, sender=own24)
    write('CmpBlkDrvUdp', 'datagram/unicast_24', setup + udp_send(0, peer24, pkg))
    write('CmpBlkDrvUdp', 'datagram/broadcast_24', setup + udp_send(0, [0x03, 0xFF], pkg) + udp_send(0, [], pkg))
    write('CmpBlkDrvUdp', 'datagram/receive_24', setup + udp_receive(0, [192, 168, 1, 20], 1740, pkg))
    write('CmpBlkDrvUdp', 'datagram/receive_own_port', setup + udp_receive(0, [192, 168, 1, 10], 1742, pkg))
    write('CmpBlkDrvUdp', 'datagram/receive_foreign_port', setup + udp_receive(0, [192, 168, 1, 20], 1744, pkg))
    setup16 = udp_setup([172, 16, 1, 10], 0x80 | 0x51, [10, 0, 0, 5], 0x80 | 0x52)
    pkg16 = package([5, 6], receiver=[0, 0, 0x01, 0x14], sender=[0, 0x02, 0x01, 0x0A])
    write('CmpBlkDrvUdp', 'datagram/unicast_16', setup16 + udp_send(0, [0x00, 0x01, 0x14], pkg16))
    write('CmpBlkDrvUdp', 'datagram/receive_16', setup16 + udp_receive(0, [172, 16, 1, 20], 1741, pkg16))
    setup0 = udp_setup([192, 168, 1, 10], 0x80 | 0x00 | 6, [10, 0, 0, 5], 0x80 | 0x06, sort=3)
    five = [0x02, 192, 168, 1, 20]         # mask 0.0.0.0: the port index and all four octets
    pkg0 = package([7], receiver=[0, 0x02, 192, 168, 1, 20], sender=[0, 0x02, 192, 168, 1, 10])
    write('CmpBlkDrvUdp', 'datagram/unicast_mask_0', setup0 + udp_send(0, five, pkg0))
    write('CmpBlkDrvUdp', 'datagram/other_adapter', setup0 + udp_send(0, [0x02, 10, 0, 0, 9], pkg0))
    write('CmpBlkDrvUdp', 'datagram/receive_mask_0', setup0 + udp_receive(0, [10, 0, 0, 9], 1743, pkg0))
    write('CmpBlkDrvUdp', 'datagram/address_too_long', setup + udp_send(0, [1] * 9, pkg))


# ---- shared-memory slots ----

def shm_slot(size, sender, data):
    data = list(data) + [0] * (-len(data) % 4)
    return list(struct.pack('<H', size)) + [sender & 0xFF, sender >> 8, len(data) // 4] + data


def shm_blocks():
    # [own index][filled slots][broadcasts read][broadcast counter][5 slot counters], then five
    # own and five broadcast slots [size][sender][data length / 4][data]
    own = [0x03]
    pkg = package([1, 2, 3, 4], receiver=[0, 3], sender=[0, 7])
    empty = shm_slot(0, 0, [])
    write('CmpBlkDrvShm', 'block/one_block', own + [0x01, 0, 0, 0, 0, 0, 0, 0] + shm_slot(len(pkg), 7, pkg) +
          empty * 9)
    write('CmpBlkDrvShm', 'block/all_slots', own + [0x1F, 0, 0, 0, 0, 0, 0, 0] + shm_slot(len(pkg), 7, pkg) * 5 +
          empty * 5)
    write('CmpBlkDrvShm', 'block/size_513', own + [0x01, 0, 0, 0, 0, 0, 0, 0] + shm_slot(513, 7, pkg) + empty * 9)
    write('CmpBlkDrvShm', 'block/own_sender', own + [0x01, 0, 0, 0, 0, 0, 0, 0] + shm_slot(len(pkg), 3, pkg) +
          empty * 9)
    write('CmpBlkDrvShm', 'block/sender_256', own + [0x01, 0, 0, 0, 0, 0, 0, 0] + shm_slot(len(pkg), 256, pkg) +
          empty * 9)
    bc = package([9], receiver=[], sender=[0, 7], protocol=3)
    write('CmpBlkDrvShm', 'block/broadcasts', own + [0, 0, 3, 1, 2, 3, 0, 0] + empty * 5 +
          shm_slot(len(bc), 7, bc) * 3 + empty * 2)
    write('CmpBlkDrvShm', 'block/broadcast_counter_behind', own + [0, 5, 2, 9, 9, 9, 9, 9] + empty * 5 +
          shm_slot(len(bc), 7, bc) * 5)


# ---- shared-memory comm driver handshakes ----

def offer(length, offset, ready, data, piece):
    data = list(data) + [0] * (-len(data) % 4)
    return [0] + le32(length) + le32(offset) + le32(ready) + [len(data) // 4] + data + le16(piece)


def take(ready, length):
    return [1] + le32(ready) + le16(length)


def handshake():
    # [0][length][offset][ready][data length / 4][data][piece]: the gateway offers bytes;
    # [1][ready][send length]: the gateway's ready word of the other direction, then a send
    reply = gw_reply(0x0837217D, 1, 0, le32(1) + fixture('gw_nsnodeinfo3.hex'))
    write('CmpZaDezezuCommDrvShm', 'handshake/reply_whole', offer(len(reply), 0, 1, reply, 1000))
    write('CmpZaDezezuCommDrvShm', 'handshake/reply_in_pieces', offer(len(reply), 0, 1, reply, 7))
    write('CmpZaDezezuCommDrvShm', 'handshake/resumed_at_offset', offer(len(reply), 100, 1, reply, 50))
    write('CmpZaDezezuCommDrvShm', 'handshake/length_beyond_memory', offer(20000, 0, 1, reply, 100))
    write('CmpZaDezezuCommDrvShm', 'handshake/offset_beyond_length', offer(100, 101, 1, reply, 100))
    write('CmpZaDezezuCommDrvShm', 'handshake/edge', offer(10000, 10000, 1, [], 100))
    write('CmpZaDezezuCommDrvShm', 'handshake/not_ready', offer(len(reply), 0, 0, reply, 100))
    write('CmpZaDezezuCommDrvShm', 'handshake/send_then_busy', take(0, 200) + take(1, 10) + take(0, 12000))


# ---- the TCP comm driver's stream ----

def gateway_stream():
    # [piece size, 2 bytes][the gateway's bytes]
    version = fixture('gw_version_reply.hex')
    reply = gw_reply(0x0837217E, 1, 0, le32(1) + fixture('gw_nsnodeinfo3.hex'))
    write('CmpZaDezezuCommDrvTcp', 'stream/version_reply_whole', le16(1000) + version)
    write('CmpZaDezezuCommDrvTcp', 'stream/version_reply_bytewise', le16(1) + version)
    write('CmpZaDezezuCommDrvTcp', 'stream/replies_in_pieces', le16(7) + version + reply)
    write('CmpZaDezezuCommDrvTcp', 'stream/header_size', le16(16) + reply * 3)


if __name__ == '__main__':
    line()
    stream()
    reply()
    layer4()
    gateway_reply()
    datagram()
    shm_blocks()
    handshake()
    gateway_stream()
