#!/usr/bin/python3
"""Writes a tiny random-weight multilingual whisper model in whisper.cpp's ggml file format.

usage: make_standin_whisper.py <out.bin>

4 audio and 4 text layers, state 64, the multilingual vocabulary size. The weights are random, so
what it hears is meaningless; the file only has to load and run. Every token is a short ASCII word so
that each segment comes out as one plain word.
"""
import struct
import sys

import numpy as np

N_VOCAB = 51865       # multilingual
N_AUDIO_CTX = 1500
N_STATE = 64
N_HEAD = 2
N_LAYER = 4
N_TEXT_CTX = 448
N_MELS = 80
N_FFT = 201
BASE_TOKENS = 50257   # the rest (special and language tokens) are added by the loader

rng = np.random.default_rng(4848)


def tensor(out, name, data):
    data = np.ascontiguousarray(data, dtype=np.float32)
    dims = list(reversed(data.shape))  # ggml lists the innermost dimension first
    encoded = name.encode()
    out.write(struct.pack("<iii", len(dims), len(encoded), 0))  # 0: f32
    out.write(struct.pack("<" + "i" * len(dims), *dims))
    out.write(encoded)
    out.write(data.tobytes())


def weights(*shape, scale=0.08):
    return rng.standard_normal(shape).astype(np.float32) * scale


def main(path):
    with open(path + ".tmp", "wb") as out:
        out.write(struct.pack("<I", 0x67676D6C))
        out.write(struct.pack("<11i", N_VOCAB, N_AUDIO_CTX, N_STATE, N_HEAD, N_LAYER,
                              N_TEXT_CTX, N_STATE, N_HEAD, N_LAYER, N_MELS, 0))
        out.write(struct.pack("<ii", N_MELS, N_FFT))
        out.write(np.abs(weights(N_MELS, N_FFT, scale=0.01)).tobytes())
        out.write(struct.pack("<i", BASE_TOKENS))
        for i in range(BASE_TOKENS):
            # suppress_blank looks up the lone blank, which sits at 220 as in the real vocabulary
            word = b" " if i == 220 else (" w%d" % i).encode()
            out.write(struct.pack("<I", len(word)))
            out.write(word)

        s = N_STATE
        tensor(out, "encoder.positional_embedding", weights(N_AUDIO_CTX, s))
        tensor(out, "encoder.conv1.weight", weights(s, N_MELS, 3))
        tensor(out, "encoder.conv1.bias", weights(s, 1))
        tensor(out, "encoder.conv2.weight", weights(s, s, 3))
        tensor(out, "encoder.conv2.bias", weights(s, 1))
        tensor(out, "encoder.ln_post.weight", np.ones(s))
        tensor(out, "encoder.ln_post.bias", np.zeros(s))
        for i in range(N_LAYER):
            p = "encoder.blocks.%d." % i
            for ln in ("mlp_ln", "attn_ln"):
                tensor(out, p + ln + ".weight", np.ones(s))
                tensor(out, p + ln + ".bias", np.zeros(s))
            tensor(out, p + "mlp.0.weight", weights(4 * s, s))
            tensor(out, p + "mlp.0.bias", weights(4 * s))
            tensor(out, p + "mlp.2.weight", weights(s, 4 * s))
            tensor(out, p + "mlp.2.bias", weights(s))
            for a in ("query", "key", "value", "out"):
                tensor(out, p + "attn." + a + ".weight", weights(s, s))
            for a in ("query", "value", "out"):
                tensor(out, p + "attn." + a + ".bias", weights(s))

        tensor(out, "decoder.positional_embedding", weights(N_TEXT_CTX, s))
        tensor(out, "decoder.token_embedding.weight", weights(N_VOCAB, s))
        tensor(out, "decoder.ln.weight", np.ones(s))
        tensor(out, "decoder.ln.bias", np.zeros(s))
        for i in range(N_LAYER):
            p = "decoder.blocks.%d." % i
            for ln in ("mlp_ln", "attn_ln", "cross_attn_ln"):
                tensor(out, p + ln + ".weight", np.ones(s))
                tensor(out, p + ln + ".bias", np.zeros(s))
            tensor(out, p + "mlp.0.weight", weights(4 * s, s))
            tensor(out, p + "mlp.0.bias", weights(4 * s))
            tensor(out, p + "mlp.2.weight", weights(s, 4 * s))
            tensor(out, p + "mlp.2.bias", weights(s))
            for kind in ("attn", "cross_attn"):
                for a in ("query", "key", "value", "out"):
                    tensor(out, p + kind + "." + a + ".weight", weights(s, s))
                for a in ("query", "value", "out"):
                    tensor(out, p + kind + "." + a + ".bias", weights(s))
    import os
    os.replace(path + ".tmp", path)


if __name__ == "__main__":
    main(sys.argv[1])
