#!/usr/bin/env python3
"""Files of the Ardour round trip, with Python's standard library alone.

  split IN.wav DIR          IN as two mono 32-bit float files DIR/in-L.wav and
                            DIR/in-R.wav, and as DIR/in.wav (stereo float);
                            prints the frame count
  place SESSION.ardour N    puts in-L.wav and in-R.wav (already copied into the
                            session's audio folder) as one region of N frames
                            at the start of the track's playlist, and makes
                            the session range that long
  state SESSION.ardour      prints the text of Vexa's state kept in the session
  compare GOT.wav WANT.wav  finds the offset that lines GOT up with WANT and
                            prints how far apart they are; exits 1 when the
                            difference is more than -LIMIT dB (default 90)
                            below WANT or the offset is not 0
"""
import base64
import math
import struct
import sys
import xml.etree.ElementTree as ET
from array import array

SUPERCLOCK_PER_SECOND = 282240000  # Ardour 7's unit of time in session files


def read_wav(path):
    """Returns (rate, channels, interleaved floats)."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:4] not in (b"RIFF", b"RF64") or data[8:12] != b"WAVE":
        raise SystemExit(f"{path}: not a WAV file")
    pos, fmt, body = 12, None, None
    while pos + 8 <= len(data):
        cid, size = data[pos:pos + 4], struct.unpack_from("<I", data, pos + 4)[0]
        chunk = data[pos + 8:pos + 8 + size]
        if cid == b"fmt ":
            fmt = chunk
        elif cid == b"data":
            body = chunk
        pos += 8 + size + (size & 1)
    if fmt is None or body is None:
        raise SystemExit(f"{path}: no fmt or data chunk")
    tag, channels, rate = struct.unpack_from("<HHI", fmt, 0)
    bits = struct.unpack_from("<H", fmt, 14)[0]
    if tag == 0xFFFE:  # extensible: the sub-format's first two bytes are the tag
        tag = struct.unpack_from("<H", fmt, 24)[0]
    if tag == 3 and bits == 32:
        samples = array("f")
        samples.frombytes(body[:len(body) // 4 * 4])
    elif tag == 1 and bits in (16, 24, 32):
        width = bits // 8
        scale = float(1 << (bits - 1))
        count = len(body) // width
        if bits == 16:
            raw = array("h")
            raw.frombytes(body[:count * 2])
            samples = array("f", (v / scale for v in raw))
        elif bits == 32:
            raw = array("i")
            raw.frombytes(body[:count * 4])
            samples = array("f", (v / scale for v in raw))
        else:
            samples = array("f", (int.from_bytes(body[i:i + 3], "little", signed=True) / scale
                                  for i in range(0, count * 3, 3)))
    else:
        raise SystemExit(f"{path}: sample format {tag}/{bits} bits not read here")
    if sys.byteorder != "little":
        samples.byteswap()
    return rate, channels, samples


def write_wav(path, rate, channels, samples):
    body = array("f", samples)
    if sys.byteorder != "little":
        body.byteswap()
    raw = body.tobytes()
    fmt = struct.pack("<HHIIHH", 3, channels, rate, rate * channels * 4, channels * 4, 32)
    with open(path, "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", 4 + 8 + len(fmt) + 8 + len(raw)) + b"WAVE")
        f.write(b"fmt " + struct.pack("<I", len(fmt)) + fmt)
        f.write(b"data" + struct.pack("<I", len(raw)) + raw)


def split(src, folder):
    rate, channels, s = read_wav(src)
    if channels != 2:
        raise SystemExit(f"{src}: stereo wanted, it has {channels} channels")
    write_wav(f"{folder}/in.wav", rate, 2, s)
    write_wav(f"{folder}/in-L.wav", rate, 1, s[0::2])
    write_wav(f"{folder}/in-R.wav", rate, 1, s[1::2])
    print(len(s) // 2)


def place(session, frames):
    tree = ET.parse(session)
    root = tree.getroot()
    next_id = int(root.get("id-counter"))

    def new_id():
        nonlocal next_id
        next_id += 1
        return str(next_id)

    length = f"a{frames * (SUPERCLOCK_PER_SECOND // int(root.get('sample-rate')))}"
    sources = root.find("Sources")
    ids = []
    for side in ("L", "R"):
        ids.append(new_id())
        ET.SubElement(sources, "Source", {
            "name": f"in-{side}.wav", "type": "audio", "flags": "", "id": ids[-1],
            "natural-position": "a0", "channel": "0", "origin": "", "gain": "1",
            "captured-for": "", "take-id": ""})

    def region(name, whole):
        r = {"name": name, "muted": "0", "opaque": "1", "locked": "0", "video-locked": "0",
             "automatic": "1" if whole else "0", "whole-file": "1" if whole else "0",
             "import": "1", "external": "0", "sync-marked": "0", "left-of-split": "0",
             "right-of-split": "0", "hidden": "0", "position-locked": "0",
             "valid-transients": "0", "start": "a0", "length": f"{length}@a0",
             "sync-position": "a0", "ancestral-start": "a0", "ancestral-length": "a0@a0",
             "stretch": "1", "shift": "1", "layering-index": "0", "tags": "", "contents": "0",
             "envelope-active": "0", "default-fade-in": "0", "default-fade-out": "0",
             # Without its fades a region plays its samples as they are.
             "fade-in-active": "0", "fade-out-active": "0", "scale-amplitude": "1",
             "id": new_id(), "type": "audio", "first-edit": "nothing", "channels": "2"}
        for i, sid in enumerate(ids):
            r[f"source-{i}"] = r[f"master-source-{i}"] = sid
        return r

    ET.SubElement(root.find("Regions"), "Region", region("in", True))
    playlist = next(p for p in root.find("Playlists") if p.get("name") == "Vexa Track")
    ET.SubElement(playlist, "Region", region("in.1", False))
    ET.SubElement(root.find("Locations"), "Location", {
        "id": new_id(), "name": "session", "start": "a0", "end": length,
        "flags": "IsSessionRange", "locked": "0", "timestamp": "0", "cue": "0"})
    root.set("id-counter", str(next_id + 1))
    tree.write(session, encoding="UTF-8", xml_declaration=True)


def state(session):
    root = ET.parse(session).getroot()
    chunk = root.find(".//Processor[@type='vst3']/vst3/chunk")
    if chunk is None or not chunk.text:
        raise SystemExit(f"{session}: no VST3 state")
    blob = base64.b64decode(chunk.text)
    # A VST 3 preset: "VST3", version, class id, then the offset of a list
    # of chunks, of which "Comp" is the component's state.
    if blob[:4] != b"VST3" or len(blob) < 48:
        raise SystemExit(f"{session}: the VST3 state is not a preset stream")
    at = struct.unpack_from("<q", blob, 40)[0]
    if blob[at:at + 4] != b"List":
        raise SystemExit(f"{session}: the VST3 state has no chunk list")
    count = struct.unpack_from("<i", blob, at + 4)[0]
    for i in range(count):
        cid, offset, size = struct.unpack_from("<4sqq", blob, at + 8 + i * 20)
        if cid == b"Comp":
            text = blob[offset:offset + size].decode("utf-8", "replace")
            if not text.startswith("kit-state 1"):
                raise SystemExit(f"{session}: the component's state is no kit-state text")
            print(text.rstrip("\n"))
            return 0
    raise SystemExit(f"{session}: the VST3 state has no component state")


def db(x):
    return 20 * math.log10(x) if x > 0 else -math.inf


def compare(got_path, want_path, limit):
    rg, cg, got = read_wav(got_path)
    rw, cw, want = read_wav(want_path)
    if (rg, cg) != (rw, cw):
        raise SystemExit(f"rate/channels differ: {rg}/{cg} and {rw}/{cw}")
    frames = min(len(got), len(want)) // cg
    # The offset: the lag that best matches a window at the loudest part.
    window, reach = 4096, 256
    peak = max(range(frames), key=lambda i: abs(want[i * cw]))
    first = min(max(peak - window // 2, reach), max(frames - window - reach, reach))

    def error(lag, a, b):
        return sum((got[(i + lag) * cw] - want[i * cw]) ** 2 for i in range(a, b))

    lag = min(range(-reach, reach + 1), key=lambda k: error(k, first, first + window))
    lo, hi = max(0, -lag), min(frames, frames - lag)
    diff = peak_diff = ref = 0.0
    for i in range(lo, hi):
        for c in range(cw):
            d = got[(i + lag) * cw + c] - want[i * cw + c]
            diff += d * d
            peak_diff = max(peak_diff, abs(d))
            ref += want[i * cw + c] ** 2
    n = (hi - lo) * cw
    rms_ref, rms_diff = math.sqrt(ref / n), math.sqrt(diff / n)
    print(f"offset {lag} samples; compared {hi - lo} frames; reference RMS {db(rms_ref):.2f} dBFS; "
          f"difference RMS {db(rms_diff):.2f} dBFS ({db(rms_diff) - db(rms_ref):.2f} dB below), "
          f"peak {db(peak_diff):.2f} dBFS")
    return 0 if lag == 0 and db(rms_diff) - db(rms_ref) <= -limit else 1


def main(argv):
    if len(argv) >= 3 and argv[0] == "split":
        return split(argv[1], argv[2])
    if len(argv) == 3 and argv[0] == "place":
        return place(argv[1], int(argv[2]))
    if len(argv) == 2 and argv[0] == "state":
        return state(argv[1])
    if len(argv) in (3, 4) and argv[0] == "compare":
        return compare(argv[1], argv[2], float(argv[3]) if len(argv) == 4 else 90.0)
    sys.exit(__doc__)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
