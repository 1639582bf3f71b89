#!/usr/bin/python3
"""Builds the two pronunciation dictionaries stored in the program from Debian's CMUdict
(pocketsphinx-en-us): one entry per word, ARPAbet turned into the voice model's symbols, an
American and a British form, each a gzip stream (us.tsv.gz, gb.tsv.gz) with a fixed header so
that the same input always gives the same bytes.

usage: make_dictionaries.py CMUDICT OUT_DIR
"""
import gzip
import io
import os
import re
import sys

# ARPAbet -> symbols; vowels are marked so the first one can take the primary stress.
US = {
    "AA": "ɑ", "AE": "æ", "AH": "ə", "AO": "ɔ", "AW": "W", "AY": "I", "EH": "ɛ", "ER": "ɜɹ",
    "EY": "A", "IH": "ɪ", "IY": "i", "OW": "O", "OY": "Y", "UH": "ʊ", "UW": "u",
    "B": "b", "CH": "ʧ", "D": "d", "DH": "ð", "F": "f", "G": "ɡ", "HH": "h", "JH": "ʤ", "K": "k",
    "L": "l", "M": "m", "N": "n", "NG": "ŋ", "P": "p", "R": "ɹ", "S": "s", "SH": "ʃ", "T": "t",
    "TH": "θ", "V": "v", "W": "w", "Y": "j", "Z": "z", "ZH": "ʒ",
}
GB = dict(US, AA="ɑː", AE="a", AO="ɔː", ER="ɜː", IY="iː", OW="Q", UW="uː")
VOWELS = {"AA", "AE", "AH", "AO", "AW", "AY", "EH", "ER", "EY", "IH", "IY", "OW", "OY", "UH", "UW"}

# A few words whose sound follows their part of speech; the lexicon picks a variant from the
# word before. Each gives the ARPAbet of the variant and the tags that use it.
DEFAULTS = {"read": "R IY D", "close": "K L OW S", "used": "Y UW Z D", "live": "L IH V", "lead": "L IY D",
            "record": "R IH K AO R D", "present": "P R EH Z AH N T", "object": "AA B JH EH K T"}
VARIANTS = {
    "read": ("R EH D", ["ADJ", "VBD", "VBN", "VBP"]),
    "close": ("K L OW Z", ["NOUN", "VERB"]),
    "used": ("Y UW S T", ["VBD"]),
    "live": ("L AY V", ["ADJ"]),
    "lead": ("L EH D", ["NOUN"]),
    "record": ("R EH K ER D", ["NOUN"]),
    "present": ("P R IY Z EH N T", ["VERB"]),
    "object": ("AH B JH EH K T", ["VERB"]),
}
WORD = re.compile(r"^[A-Za-z'][A-Za-z'.\-]*$")


def phonemes(arpa, table):
    out, stressed = [], False
    for p in arpa.split():
        p = p.rstrip("012")
        if p not in table:
            return None
        if p in VOWELS and not stressed:
            out.append("ˈ")
            stressed = True
        out.append(table[p])
    return "".join(out)


def main():
    src, out_dir = sys.argv[1], sys.argv[2]
    entries = {}
    with open(src, encoding="utf-8") as f:
        for line in f:
            parts = line.split()
            if len(parts) < 2 or "(" in parts[0] or not WORD.match(parts[0]):
                continue
            entries.setdefault(parts[0], " ".join(parts[1:]))
    entries.update(DEFAULTS)
    for name, table in (("us", US), ("gb", GB)):
        lines = []
        for word in sorted(entries):
            ph = phonemes(entries[word], table)
            if ph is None:
                continue
            fields = [word, ph]
            if word in VARIANTS:
                arpa, tags = VARIANTS[word]
                fields += [f"{t}={phonemes(arpa, table)}" for t in sorted(tags)]
            lines.append("\t".join(fields) + "\n")
        raw = io.BytesIO()
        # Python's gzip writer gives extra flags 2 at level 9 and system 255.
        with gzip.GzipFile(filename=f"{name}.tsv", mode="wb", fileobj=raw, mtime=0, compresslevel=9) as z:
            z.write("".join(lines).encode("utf-8"))
        tmp = os.path.join(out_dir, f".{name}.tsv.gz.tmp")
        with open(tmp, "wb") as f:
            f.write(raw.getvalue())
        os.replace(tmp, os.path.join(out_dir, f"{name}.tsv.gz"))


if __name__ == "__main__":
    main()
