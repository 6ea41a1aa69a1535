#!/usr/bin/env python3
"""Makes the seed corpus in tests/fuzz/corpus/ from the project's fixtures and
development keys. Run once after a format change; the files are kept in the
project. Usage: make_corpus.py ORVSIGN (the signing tool of build-fuzz/)."""
import base64
import os
import shutil
import struct
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
KEYS = os.path.join(ROOT, "keys", "development")
SETUP_INI = os.path.join(ROOT, "tests", "trust", "fixtures", "Setup.ini")
ORVSIGN = sys.argv[1]
WORK = tempfile.mkdtemp()


def out(target, name, data):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data.encode() if isinstance(data, str) else data)


def read(path):
    with open(path, "rb") as f:
        return f.read()


def sign(args, data):
    path = os.path.join(WORK, "file")
    with open(path, "wb") as f:
        f.write(data)
    subprocess.run([ORVSIGN] + args + [path], check=True, stdout=subprocess.DEVNULL)
    return read(path)


def key(name):
    return os.path.join(KEYS, name)


def descriptors():
    body = read(SETUP_INI)
    for name, pem, selector in [("key0_sel0", "descriptor-key0.pem", "0"),
                                ("key1_sel1", "descriptor-key1.pem", "1"),
                                ("key0_sel2", "descriptor-key0.pem", "2")]:
        out("descriptor_block", name, sign(["sign-descriptor", "--key", key(pem), "--selector", selector], body))
    out("descriptor_block", "digestinfo", sign(["sign-descriptor", "--key", key("descriptor-key0.pem"),
                                                "--selector", "0", "--digestinfo"], body))
    out("descriptor_block", "blockonly", sign(["sign-descriptor", "--key", key("descriptor-key1.pem"),
                                               "--selector", "1"], b""))


def tiny_pe(cert_table=b""):
    """A 32-bit PE of one 512-byte section; |cert_table| is attached at the end."""
    dos = bytearray(64)
    dos[0:2] = b"MZ"
    struct.pack_into("<I", dos, 0x3C, 0x40)
    coff = b"PE\0\0" + struct.pack("<HHIIIHH", 0x14C, 1, 0, 0, 0, 224, 0x102)
    optional = bytearray(224)
    struct.pack_into("<H", optional, 0, 0x10B)
    struct.pack_into("<I", optional, 92, 16)
    section = bytearray(40)
    section[0:5] = b".text"
    struct.pack_into("<IIII", section, 8, 0x200, 0x1000, 0x200, 0x200)
    image = bytearray(bytes(dos) + coff + bytes(optional) + bytes(section))
    image += bytes(0x200 - len(image)) + bytes(range(256)) * 2
    if cert_table:
        struct.pack_into("<II", image, 0x40 + 24 + 96 + 4 * 8, len(image), len(cert_table))
        image += cert_table
    return bytes(image)


def programs():
    trailer = ["sign-pe", "--key", key("trailer-4096.pem"), "--name", "setup.exe", "--time", "1700000000"]
    out("signature_trailer", "trailer", sign(trailer, tiny_pe()))
    out("signature_trailer", "trailer_cert_table", sign(trailer, tiny_pe(b"\x10\0\0\0\0\x02\x02\0" + bytes(8))))
    out("signature_trailer", "legacy", sign(["sign-legacy", "--key", key("legacy-key2.pem")], tiny_pe()))
    out("signature_trailer", "unsigned", tiny_pe())


def rsa_sign_raw(message):
    """Block type 1 framing of |message| with the cloud answer key, Base64."""
    path = os.path.join(WORK, "message")
    with open(path, "wb") as f:
        f.write(message)
    signed = subprocess.run(["openssl", "pkeyutl", "-sign", "-inkey", key("cloud-answer-1024.pem"),
                             "-pkeyopt", "rsa_padding_mode:pkcs1", "-in", path],
                            check=True, stdout=subprocess.PIPE).stdout
    return base64.b64encode(signed).decode()


def rsa_sign_blocks(message):
    """|message| in "|&|"-joined signed blocks (the tool takes 64 bytes at most a block)."""
    return "|&|".join(rsa_sign_raw(message[at:at + 40]) for at in range(0, len(message), 40))


def aes_encrypt(plain, aes_key, iv):
    encrypted = subprocess.run(["openssl", "enc", "-aes-128-cbc", "-K", aes_key.hex(), "-iv", iv.hex()],
                               input=plain, check=True, stdout=subprocess.PIPE).stdout
    return base64.b64encode(encrypted).decode()


def cloud():
    data = b'{"mtoken":"0123456789abcdef","daviziruver":"4.0.0.1200"}'
    out("cloud_answer", "type0", '{"errno":0,"type":0,"data":{"daviziruver":"4.0.0.1200"},"timestamp":1700000000}')
    out("cloud_answer", "timestamp_text", '{"timestamp":"1700000000.5"}')
    signed = rsa_sign_blocks(data)
    out("cloud_answer", "type1", '{"errno":0,"type":1,"data":"%s"}' % signed)
    aes_key, iv = bytes(range(16)), bytes(range(16, 32))
    secret = ('{"key":"%s","iv":"%s"}' % (base64.b64encode(aes_key).decode(),
                                          base64.b64encode(iv).decode())).encode()
    out("cloud_answer", "type2", '{"errno":0,"type":2,"skey":"%s","data":"%s"}'
        % (rsa_sign_blocks(secret), aes_encrypt(data, aes_key, iv)))
    out("cloud_base64", "blocks", signed)
    out("cloud_base64", "padded", " Zm9vYg== \r\n")
    out("cloud_base64", "aes", aes_key + iv + base64.b64decode(aes_encrypt(data, aes_key, iv)))


def wide(text):
    return text.encode("utf-16-le")


def texts():
    out("proxy_text", "customhttp", wide("127.0.0.1;8080;1;user"))
    out("proxy_text", "file_name", wide("OrvSetup[127.0.0.1-18080].exe"))
    for name, text in [("plain", "a.txt"), ("nested", "sub\\b.txt"), ("dots", "..\\planted.txt"),
                       ("device", "sub\\CON.txt"), ("stream", "a.txt:hidden"),
                       ("slash_dots", "a/../../planted.txt")]:
        out("cabinet_names", name, wide(text))


descriptors()
programs()
cloud()
texts()
shutil.rmtree(WORK)
