#!/usr/bin/env python3
"""Writes the seed inputs of the fuzz targets into tests/fuzz/corpus/<target>/.

Seeds are small valid (and a few broken) inputs that show each parser its formats; the
fuzzer mutates them.  Files already in a corpus folder (regression seeds of fixed findings)
are left alone.  Run it again after changing a format."""
import os
import struct

ROOT = os.path.dirname(os.path.abspath(__file__))
SRC = os.path.dirname(os.path.dirname(ROOT))


def qstr(s):
    if s is None:
        return struct.pack('>I', 0xFFFFFFFF)
    b = s.encode('utf-16-be')
    return struct.pack('>I', len(b)) + b


def frame(seq, cmd, payload=b''):
    return struct.pack('<HHHH', 0x55AA, seq, cmd, len(payload)) + payload


def i16(v): return struct.pack('>h', v)
def i32(v): return struct.pack('>i', v)
def i64(v): return struct.pack('>q', v)
def i8(v): return struct.pack('>b', v)
def u8(v): return struct.pack('>B', v)
def dbl(v): return struct.pack('>d', v)
def flag(v): return u8(1 if v else 0)


def variant_string(s):
    return struct.pack('>I', 10) + i8(0) + qstr(s)


def variant_int(v):
    return struct.pack('>I', 2) + i8(0) + i32(v)


def write(target, name, data):
    folder = os.path.join(ROOT, 'corpus', target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), 'wb') as f:
        f.write(data)


# Frame reassembly.
write('frames', 'request', frame(5, 7, b'hello'))
write('frames', 'replies', frame(0, 0x8000, b'\x00\x01') + frame(1, 0, b'') + frame(9, 0x8000, b'x'))
write('frames', 'notification', frame(3, 264 | 0x8000, b'\x27\x75\x00'))
write('frames', 'stray-bytes', b'\x00\xaa\x55' + frame(2, 7, b'ab') + b'\xaa')
write('frames', 'partial', frame(4, 7, b'0123456789')[:12])
write('frames', 'unknown-code', frame(6, 300, b'') + frame(7, 0x7FFF, b'zz'))

# Discovery descriptors.
mixer = b'VEXA' + i32(0x10400) + qstr('Vexa Grande') + qstr('Stage left') + i32(0x10400) + \
    qstr('Vexa-Grande') + flag(False) + qstr('SN0001') + i16(0)
write('descriptor', 'mixer', mixer)
write('descriptor', 'mixer-short', mixer[:30])
write('descriptor', 'streamer', b'ORVO' + i32(0x10000) + qstr('Orvo streamer') + qstr('Orvo') + flag(True) + qstr('S2'))
write('descriptor', 'panel', b'PNLO' + i32(0x1314A) + qstr('Corvid Lite') + qstr(None) + flag(False) + qstr(''))

# Key-value text.
write('keyvalue', 'presets', b'leftName1=Morning\nrightName1 = "  Mass "\n\nnoequals\n=nokey\nrepeat=1\nrepeat=2\r\n')
write('keyvalue', 'quotes', b'a="\nb=""\nc="x"y"\n  d  =  e  \n')

# DSP maps.
for name in ('dsp1.pmd', 'dspgrande.pmd'):
    with open(os.path.join(SRC, 'res', name), 'rb') as f:
        write('dsp-map', name, f.read())
write('dsp-map', 'example', b'group 1000 In\ngrouprep 1100 Mic@ 2 10\nname 1101 Name Mic~@\n'
      b'vol 1102 Vol x mute\nendgroup\nendgroup\n')
write('dsp-map', 'every-block', b'program Test map\nver 1.2.3\ngroup 10000 In\ngrouprep 10100 Mic@ 3 100\n'
      b'gain 10103 Gain 3 0 10 20\npeq 10105 Peq 5 append 2 allpeaking\npeq 10112 Hp 8 hpflpf nosave\n'
      b'lim 10106 Lim\ndeess 10107 Deess\nmatrix 10108 M 4\nread 10104 Level\nread 10110 Led 0 onoff\n'
      b'endgroup\nendgroup\nfrshift 30113 Shift\ndelay 40115 Delay 4800\nautomixShare 20003 S 4 2\n'
      b'automix 20001 A 4 0 0 0 0 0 0 0 0 0 shared 20003 0\nducker 20090 D 4\npeq 30105 N 11 notch\n'
      b'endgroup\n# comment\n')
# Counts no frame can carry, repetitions without end.
write('dsp-map', 'huge-counts', b'peq 1 P 2147483647\nmatrix 2 M 2000000000\nautomix 3 A 2000000000\n'
      b'automixShare 4 S 2147483647 2\nducker 5 D 2147483647\npeq 6 Q 1 append 2147483647 append 2147483647\n')
write('dsp-map', 'endless-grouprep', b'grouprep 1 G@ 2147483647 1\nendgroup\n')

# DSP payloads against the large model's map: first byte 1 = notification, 0 = reply.
def msg(kind, block, data):
    return u8(kind) + i16(block - 65536 if block > 32767 else block) + data

vol = dbl(-6.5) + i8(3) + flag(True) + dbl(-6.5)
write('dsp-payload', 'volume', msg(1, 10102, vol))
write('dsp-payload', 'volume-short', msg(1, 10102, vol[:8]))
write('dsp-payload', 'volume-nan', msg(1, 10102, dbl(float('nan')) + vol[8:]))
write('dsp-payload', 'gain', msg(0, 10103, i32(3) + flag(True)))
write('dsp-payload', 'name', msg(1, 10101, qstr('Lead vocal')))
write('dsp-payload', 'name-short', msg(1, 10101, qstr('Lead vocal')[:9]))
write('dsp-payload', 'meter', msg(0, 10104, dbl(-12.25)))
write('dsp-payload', 'meter-led', msg(0, 10110, dbl(1.0)))
peq5 = i32(-1) + flag(True) + b''.join(dbl(g) + dbl(1.0) + dbl(f) + i32(8) for g, f in
                                      ((1, 63), (2, 250), (3, 1000), (4, 4000), (5, 16000)))
write('dsp-payload', 'peq', msg(1, 10105, peq5))
write('dsp-payload', 'peq-band', msg(1, 10105, i32(2) + dbl(3) + dbl(2) + dbl(900) + i32(8)))
write('dsp-payload', 'peq-hpflpf', msg(1, 10112, i32(-1) + flag(True) + b''.join(
    dbl(0) + dbl(0.8) + dbl(100 if i < 4 else 12000) + i32(4 if i < 4 else 2) for i in range(8))))
write('dsp-payload', 'notch', msg(1, 30105, i32(-1) + flag(True) + b''.join(
    dbl(-6) + dbl(3) + dbl(100 * (i + 1)) + i32(7) for i in range(11))))
times = dbl(10) + dbl(500) + dbl(100) + dbl(-3)
write('dsp-payload', 'limiter', msg(1, 10106, times + flag(True)))
write('dsp-payload', 'deesser', msg(1, 10107, times + flag(True) + dbl(5000) + dbl(0.3) + dbl(5)))
write('dsp-payload', 'matrix', msg(1, 10108, i32(-1) + b''.join(dbl(-i) + flag(i % 2) for i in range(8))))
write('dsp-payload', 'matrix-point-nan', msg(1, 10108, i32(3) + dbl(float('nan')) + flag(True)))
write('dsp-payload', 'shift', msg(1, 30113, dbl(5) + flag(True)))
write('dsp-payload', 'delay', msg(1, 40115, dbl(12) + flag(True)))
write('dsp-payload', 'share', msg(1, 20003, b''.join(i32(i % 2) for i in range(12))))
write('dsp-payload', 'share-bad-instance', msg(1, 20003, b''.join(i32(7) for i in range(12))))
write('dsp-payload', 'automix', msg(1, 20001, dbl(10) + dbl(500) + dbl(100) + dbl(3) + dbl(-20) + dbl(-3) +
                                    i32(12) + flag(True) + flag(False) + flag(True) + flag(True) * 24))
write('dsp-payload', 'ducker', msg(1, 20090, dbl(10) + dbl(500) + dbl(2000) + dbl(-40) + dbl(10) + dbl(-40) +
                                   i32(1) + b''.join(i8(i % 3) for i in range(14))))
write('dsp-payload', 'mic-group', msg(0, 10100, qstr('Mic') + vol + i32(0) + flag(False) + dbl(-20) + peq5))

# The local server's requests.
write('local-read', 'file', qstr('panelo.css') + i64(0) + struct.pack('>H', 200))
write('local-read', 'subfolder', qstr('sub/notes.txt') + i64(2) + struct.pack('>H', 65535))
write('local-read', 'outside', qstr('../panelo.ini') + i64(0) + struct.pack('>H', 10))
write('local-write', 'new', qstr('new.txt') + flag(False) + i64(0) + struct.pack('>I', 5) + b'hello')
write('local-write', 'append', qstr('sub/notes.txt') + flag(True) + i64(0) + struct.pack('>I', 3) + b'abc')
write('local-write', 'position', qstr('dsp1.pmd') + flag(False) + i64(4) + struct.pack('>I', 2) + b'xy')
write('local-run', 'missing', qstr('nothing.sh first "second arg"'))
write('local-run', 'not-runnable', qstr("sub/notes.txt 'a b' c\\ d"))
write('local-get', 'title', qstr('remTitle'))
write('local-get', 'secret', qstr('/accessPwd'))
write('local-set', 'title', qstr('remTitle') + variant_string('Hall'))
write('local-set', 'port', qstr('ioPort') + variant_int(2304))
write('local-set', 'map', qstr('dspMapData') + variant_string('dsp1.pmd'))
write('local-other', 'describe', struct.pack('>H', 1))
write('local-other', 'file-notice', struct.pack('>H', 4 | 0x8000) + qstr('presets.ini'))
write('local-other', 'unknown', struct.pack('>H', 300) + b'abc')

# The streamer: preview datagrams (each behind a 16-bit length) and 513/515 values.
def datagram(frame, offset, data, last):
    d = struct.pack('<HH', (frame & 0x7FFF) | (0x8000 if last else 0), offset & 0xFFFF) + data
    return struct.pack('>H', len(d)) + d


jpeg = b'\xff\xd8\xff\xe0' + bytes(range(256)) * 9 + b'\xff\xd9'
parts = [jpeg[i:i + 1020] for i in range(0, len(jpeg), 1020)]
write('preview', 'three-fragments', b''.join(datagram(7, i * 1020, p, i == len(parts) - 1) for i, p in enumerate(parts)))
write('preview', 'frame-cut', datagram(8, 0, parts[0], False) + datagram(9, 0, parts[0], False)
      + datagram(9, 1020, parts[1], True))
write('preview', 'gap', datagram(3, 0, parts[0], False) + datagram(3, 2040, parts[2], True))
write('preview', 'short', struct.pack('>H', 0) + struct.pack('>H', 3) + b'\x01\x80\x00')
write('preview', 'wrap', datagram(0x7FFF, 0, b'ab', True) + datagram(0, 0, b'cd', True))
status = i32(0) + i32(0) + i8(3) + i32(1920) + i32(1080) + i32(25) + i32(0) + \
    i8(3) + i32(48000) + i32(2) + i32(0) + \
    b''.join(i8(f) + i32(w) + i32(h) + i32(0) * 3 for f, w, h in ((3, 1920, 1080), (0, 1280, 720), (1, 1920, 1080)))
write('sbox-value', 'full-status', i32(0x2004) + i32(3) + status)
write('sbox-value', 'full-status-short', i32(0x2004) + i32(3) + status[:40])
write('sbox-value', 'camera-count', i32(0x2000) + i32(4))
write('sbox-value', 'many-cameras', i32(0x2004) + i32(100000) + status)
