"""The cloud service's side of the cloud API's cryptography, stdlib only.

RSA with the development private keys (keys/development/cloud-*.pem):
PKCS #1 v1.5 block type 2 decryption of the request parameters and block
type 1 signing of answers; AES-128-CBC encryption of type 2 answers.
"""
import base64
import os

SEPARATOR = "|&|"


# --- DER / PEM ---------------------------------------------------------

def _der_item(data, at):
    """(tag, content start, content end) of the DER item at |at|."""
    tag = data[at]
    length = data[at + 1]
    at += 2
    if length & 0x80:
        count = length & 0x7F
        length = int.from_bytes(data[at:at + count], "big")
        at += count
    return tag, at, at + length


def _der_sequence(data):
    tag, start, end = _der_item(data, 0)
    if tag != 0x30:
        raise ValueError("not a DER sequence")
    items, at = [], start
    while at < end:
        item_tag, item_start, item_end = _der_item(data, at)
        items.append((item_tag, data[item_start:item_end]))
        at = item_end
    return items


class RsaPrivateKey:
    def __init__(self, n, e, d):
        self.n, self.e, self.d = n, e, d
        self.size = (n.bit_length() + 7) // 8

    @classmethod
    def from_pem(cls, path):
        with open(path, "rb") as handle:
            text = handle.read().decode("ascii")
        body = "".join(line for line in text.splitlines() if line and not line.startswith("-----"))
        der = base64.b64decode(body)
        items = _der_sequence(der)
        if "BEGIN PRIVATE KEY" in text:  # PKCS #8: the RSA key sits in an octet string
            der = next(value for tag, value in items if tag == 0x04)
            items = _der_sequence(der)
        numbers = [int.from_bytes(value, "big") for tag, value in items if tag == 0x02]
        return cls(numbers[1], numbers[2], numbers[3])

    def decrypt_type2(self, block):
        """The message of one RSAES-PKCS1-v1_5 block; ValueError when bad."""
        if len(block) != self.size:
            raise ValueError("block of %d bytes, not %d" % (len(block), self.size))
        padded = pow(int.from_bytes(block, "big"), self.d, self.n).to_bytes(self.size, "big")
        if padded[:2] != b"\x00\x02":
            raise ValueError("not block type 2")
        end = padded.find(b"\x00", 2)
        if end < 10:
            raise ValueError("filler shorter than 8 bytes")
        return padded[end + 1:]

    def sign_type1(self, message):
        if len(message) > self.size - 11:
            raise ValueError("message too long")
        padded = b"\x00\x01" + b"\xff" * (self.size - 3 - len(message)) + b"\x00" + message
        return pow(int.from_bytes(padded, "big"), self.d, self.n).to_bytes(self.size, "big")

    def decrypt_text(self, text):
        """A "|&|"-joined list of Base64 blocks, decrypted and joined."""
        return b"".join(self.decrypt_type2(base64.b64decode(part, validate=True))
                        for part in text.split(SEPARATOR))

    def sign_text(self, data):
        """|data| cut into pieces, each signed, Base64, joined with "|&|"."""
        piece = self.size - 11
        chunks = [data[at:at + piece] for at in range(0, len(data), piece)] or [b""]
        return SEPARATOR.join(base64.b64encode(self.sign_type1(chunk)).decode("ascii")
                              for chunk in chunks)


# --- AES-128 (encryption only) ------------------------------------------

def _sbox():
    box, p, q = [0] * 256, 1, 1
    while True:
        p = p ^ ((p << 1) & 0xFF) ^ (0x1B if p & 0x80 else 0)
        q ^= q << 1
        q ^= q << 2
        q ^= q << 4
        q &= 0xFF
        if q & 0x80:
            q ^= 0x09
        rotated = q ^ ((q << 1) | (q >> 7)) ^ ((q << 2) | (q >> 6)) ^ ((q << 3) | (q >> 5)) ^ ((q << 4) | (q >> 4))
        box[p] = (rotated ^ 0x63) & 0xFF
        if p == 1:
            break
    box[0] = 0x63
    return box


SBOX = _sbox()


def _xtime(b):
    return ((b << 1) ^ 0x1B) & 0xFF if b & 0x80 else b << 1


def _expand_key(key):
    words = [list(key[i:i + 4]) for i in range(0, 16, 4)]
    rcon = 1
    for i in range(4, 44):
        word = list(words[i - 1])
        if i % 4 == 0:
            word = [SBOX[b] for b in word[1:] + word[:1]]
            word[0] ^= rcon
            rcon = _xtime(rcon)
        words.append([a ^ b for a, b in zip(words[i - 4], word)])
    return [sum(words[r * 4:r * 4 + 4], []) for r in range(11)]


def _encrypt_block(rounds, block):
    state = [a ^ b for a, b in zip(block, rounds[0])]
    for r in range(1, 11):
        state = [SBOX[b] for b in state]
        state = [state[(i + 4 * (i % 4)) % 16] for i in range(16)]  # shift rows
        if r != 10:
            mixed = []
            for c in range(4):
                a = state[4 * c:4 * c + 4]
                t = a[0] ^ a[1] ^ a[2] ^ a[3]
                mixed += [a[i] ^ t ^ _xtime(a[i] ^ a[(i + 1) % 4]) for i in range(4)]
            state = mixed
        state = [a ^ b for a, b in zip(state, rounds[r])]
    return bytes(state)


def aes128_cbc_encrypt(key, iv, data):
    if len(key) != 16 or len(iv) != 16 or len(data) % 16:
        raise ValueError("AES-128-CBC needs a 16-byte key and iv and whole blocks")
    rounds, chain, out = _expand_key(key), iv, b""
    for at in range(0, len(data), 16):
        chain = _encrypt_block(rounds, bytes(a ^ b for a, b in zip(data[at:at + 16], chain)))
        out += chain
    return out


def pad_for_client(data):
    """The client removes a last byte b of 1 to 15 below the length: text of
    whole blocks goes as it is, any other gets b = 16 - remainder bytes b."""
    rest = len(data) % 16
    return data if rest == 0 else data + bytes([16 - rest]) * (16 - rest)


def random_bytes(count):
    return os.urandom(count)
