#!/usr/bin/env python3
"""Writes one benchmark message of a given shape and scale (1.0 = the full-size shape).

  make_message.py SHAPE SCALE OUT

Shapes:
  attachments  an HTML body and twenty base64 attachments of 5 MB each (100 MB at scale 1)
  parts        10,000 small text parts in one multipart/mixed
  qp           a 20 MB quoted-printable text body
  headers      5,000 header lines, folded, with encoded words
"""
import base64
import random
import sys


def attachments(scale):
    rng = random.Random(1)
    encoded_size = int(5 * 1024 * 1024 * scale)
    raw = rng.randbytes(encoded_size * 3 // 4)
    b64 = base64.encodebytes(raw).replace(b"\n", b"\r\n")
    html = b"<html><head><title>bench</title></head><body>\r\n" + (
        b"<p>Lorem ipsum dolor sit amet, consectetur adipiscing elit.</p>\r\n" * 2000
    ) + b"</body></html>\r\n"
    out = [
        b"From: Bench <bench@example.com>\r\nTo: reader@example.com\r\n"
        b"Subject: attachments\r\nMIME-Version: 1.0\r\n"
        b'Content-Type: multipart/mixed; boundary="=_bench_mixed"\r\n\r\n'
        b"--=_bench_mixed\r\nContent-Type: text/html; charset=utf-8\r\n"
        b"Content-Transfer-Encoding: 8bit\r\n\r\n" + html
    ]
    for i in range(20):
        out.append(
            b"--=_bench_mixed\r\nContent-Type: application/octet-stream; name=\"file%d.bin\"\r\n"
            b"Content-Transfer-Encoding: base64\r\n"
            b"Content-Disposition: attachment; filename=\"file%d.bin\"\r\n\r\n" % (i, i) + b64
        )
    out.append(b"--=_bench_mixed--\r\n")
    return b"".join(out)


def parts(scale):
    count = max(1, int(10000 * scale))
    out = [
        b"From: Bench <bench@example.com>\r\nSubject: parts\r\nMIME-Version: 1.0\r\n"
        b'Content-Type: multipart/mixed; boundary="=_bench_parts"\r\n\r\n'
    ]
    for i in range(count):
        out.append(
            b"--=_bench_parts\r\nContent-Type: text/plain; charset=iso-8859-1\r\n"
            b"Content-Transfer-Encoding: quoted-printable\r\n\r\n"
            b"Part %d: Gr=FC=DFe, a short line of text.\r\nAnother line.\r\n" % i
        )
    out.append(b"--=_bench_parts--\r\n")
    return b"".join(out)


def qp(scale):
    size = int(20 * 1024 * 1024 * scale)
    line = b"Quoted-printable text with accents: d=C3=A9j=C3=A0 vu, na=C3=AFve, =E2=82=AC 10 =3D=\r\n"
    body = line * (size // len(line) + 1)
    return (
        b"From: Bench <bench@example.com>\r\nSubject: qp\r\nMIME-Version: 1.0\r\n"
        b"Content-Type: text/plain; charset=utf-8\r\n"
        b"Content-Transfer-Encoding: quoted-printable\r\n\r\n" + body[:size] + b"\r\n"
    )


def headers(scale):
    count = max(1, int(5000 * scale))
    out = [b"From: =?UTF-8?Q?Bench_=E2=80=93_Sender?= <bench@example.com>\r\n"]
    for i in range(count):
        kind = i % 4
        if kind == 0:
            out.append(b"Subject: =?UTF-8?B?R3LDvMOfZSBhdXMgS8O2bG4=?=\r\n =?ISO-8859-1?Q?_und_Gr=FC=DFe?= %d\r\n" % i)
        elif kind == 1:
            out.append(b"To: \"Roe, Jane\" <jane%d@example.org>, =?UTF-8?Q?J=C3=BCrgen?= <j@example.de>,\r\n\tthird@example.net\r\n" % i)
        elif kind == 2:
            out.append(b"Received: from host%d.example.net by mx.example.org;\r\n\tMon, 3 Feb 2025 09:15:02 +0100\r\n" % i)
        else:
            out.append(b"X-Custom-%d: =?UTF-8?Q?value_with_=C3=A9ncoded_words?= and plain\r\n text folded onto a second line\r\n" % i)
    out.append(b"Date: Mon, 03 Feb 2025 09:15:00 +0100\r\nContent-Type: text/plain\r\n\r\nbody\r\n")
    return b"".join(out)


def main():
    shape, scale, path = sys.argv[1], float(sys.argv[2]), sys.argv[3]
    makers = {"attachments": attachments, "parts": parts, "qp": qp, "headers": headers}
    with open(path, "wb") as f:
        f.write(makers[shape](scale))


if __name__ == "__main__":
    main()
