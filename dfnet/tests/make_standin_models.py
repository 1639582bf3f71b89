#!/usr/bin/python3
"""Writes small stand-in voice clean-up networks for the tests: three ONNX graphs (IR 7,
opset 12) with the real network's input and output names and shapes and an open frame axis
"S", a config.ini, and a gzip tar archive holding them like the real model archive.

usage: make_standin_models.py OUT_DIR

Variants (one archive each, OUT_DIR/<variant>.tar.gz):
  identity  ERB gains 1, deep-filter taps pass the aligned frame through
  half      like identity, but ERB bands 22 and up get gain 0.5
  nan       the ERB gains are NaN
  v2        identity graphs, configuration model type "deepfilternet2"
  badcase   identity graphs, configuration model type "DeepFilterNet3"
"""
import io
import os
import sys
import tarfile

import numpy as np
import onnx
from onnx import TensorProto, helper, numpy_helper

NB_ERB, NB_DF, CONV_CH, DF_ORDER, HIDDEN = 32, 96, 64, 5, 512
rng = np.random.default_rng(7)


def t(name, arr):
    return numpy_helper.from_array(np.asarray(arr, dtype=np.float32), name)


def i64(name, values):
    return numpy_helper.from_array(np.asarray(values, dtype=np.int64), name)


def vi(name, dims):
    return helper.make_tensor_value_info(name, TensorProto.FLOAT, dims)


def model(nodes, inputs, outputs, inits, name):
    g = helper.make_graph(nodes, name, inputs, outputs, inits)
    m = helper.make_model(g, opset_imports=[helper.make_opsetid("", 12)], producer_name="korvane-tests")
    m.ir_version = 7
    onnx.checker.check_model(m)
    return m.SerializeToString()


def encoder():
    w = lambda *s: (rng.standard_normal(s) * 0.1).astype(np.float32)
    nodes = [
        # e0: causal 3x3 convolution over (time, frequency), time padding in the node itself.
        helper.make_node("Conv", ["feat_erb", "w0", "b0"], ["c_e0"], kernel_shape=[3, 3], pads=[2, 1, 0, 1]),
        helper.make_node("Relu", ["c_e0"], ["e0"]),
        helper.make_node("Conv", ["e0", "w1"], ["c_e1"], kernel_shape=[1, 3], pads=[0, 1, 0, 1], strides=[1, 2]),
        helper.make_node("Tanh", ["c_e1"], ["e1"]),
        helper.make_node("Conv", ["e1", "w2"], ["e2"], kernel_shape=[1, 3], pads=[0, 1, 0, 1], strides=[1, 2]),
        # e3: a separate Pad node gives the causal time padding of a dilated time kernel.
        helper.make_node("Pad", ["e2", "pad3"], ["e2p"], mode="constant"),
        helper.make_node("Conv", ["e2p", "w3"], ["e3"], kernel_shape=[2, 1], dilations=[2, 1]),
        # emb: [1, S, 512] through a recurrent layer.
        helper.make_node("Transpose", ["e3"], ["e3t"], perm=[2, 0, 1, 3]),
        helper.make_node("Reshape", ["e3t", "shape_sbi"], ["gru_in"]),
        helper.make_node("GRU", ["gru_in", "gw", "gr", "gb"], ["gru_y", "gru_h"], hidden_size=HIDDEN),
        helper.make_node("Squeeze", ["gru_y"], ["gru_sq"], axes=[1]),
        helper.make_node("Transpose", ["gru_sq"], ["emb"], perm=[1, 0, 2]),
        # c0: from the complex features, with one frame of memory.
        helper.make_node("Pad", ["feat_spec", "pad_c0"], ["fsp"], mode="constant"),
        helper.make_node("Conv", ["fsp", "wc"], ["c0"], kernel_shape=[2, 1]),
        # lsnr in [-15, 35]: 50 * sigmoid(mean of emb) - 15.
        helper.make_node("ReduceMean", ["emb"], ["emb_mean"], axes=[2], keepdims=1),
        helper.make_node("Sigmoid", ["emb_mean"], ["sig"]),
        helper.make_node("Mul", ["sig", "fifty"], ["sig50"]),
        helper.make_node("Sub", ["sig50", "fifteen"], ["lsnr"]),
    ]
    inits = [
        t("w0", w(CONV_CH, 1, 3, 3)), t("b0", w(CONV_CH)), t("w1", w(CONV_CH, CONV_CH, 1, 3) * 0.3),
        t("w2", w(CONV_CH, CONV_CH, 1, 3) * 0.3), i64("pad3", [0, 0, 2, 0, 0, 0, 0, 0]),
        t("w3", w(CONV_CH, CONV_CH, 2, 1) * 0.3), i64("shape_sbi", [-1, 1, CONV_CH * NB_ERB // 4]),
        t("gw", w(1, 3 * HIDDEN, CONV_CH * NB_ERB // 4) * 0.2), t("gr", w(1, 3 * HIDDEN, HIDDEN) * 0.2),
        t("gb", w(1, 6 * HIDDEN)), i64("pad_c0", [0, 0, 1, 0, 0, 0, 0, 0]),
        t("wc", w(CONV_CH, 2, 2, 1)), t("fifty", [50.0]), t("fifteen", [15.0]),
    ]
    inputs = [vi("feat_erb", [1, 1, "S", NB_ERB]), vi("feat_spec", [1, 2, "S", NB_DF])]
    outputs = [vi("e0", [None, CONV_CH, "S", None]), vi("e1", [None, CONV_CH, "S", None]),
               vi("e2", [None, CONV_CH, "S", None]), vi("e3", [None, CONV_CH, "S", None]),
               vi("emb", [None, "S", None]), vi("c0", [None, CONV_CH, "S", None]), vi("lsnr", [None, "S", 1])]
    return model(nodes, inputs, outputs, inits, "enc")


def erb_decoder(gains):
    # m = gains, broadcast over the frames of e0 (which it must depend on to keep the axis).
    nodes = [
        helper.make_node("ReduceMean", ["e0"], ["e0m"], axes=[1], keepdims=1),
        helper.make_node("Mul", ["e0m", "zero"], ["e0z"]),
        helper.make_node("Add", ["e0z", "gains"], ["m"]),
    ]
    inits = [t("zero", [0.0]), t("gains", np.asarray(gains, dtype=np.float32).reshape(1, 1, 1, NB_ERB))]
    inputs = [vi("emb", [1, "S", 512]), vi("e3", [1, CONV_CH, "S", 8]), vi("e2", [1, CONV_CH, "S", 8]),
              vi("e1", [1, CONV_CH, "S", 16]), vi("e0", [1, CONV_CH, "S", 32])]
    return model(nodes, inputs, [vi("m", [None, 1, "S", None])], inits, "erb_dec")


def df_decoder():
    taps = np.zeros((1, 1, NB_DF, DF_ORDER * 2), dtype=np.float32)
    taps[..., 2 * 2] = 1.0  # tap 2 (the frame that lines up with the output), real part
    nodes = [
        helper.make_node("ReduceMean", ["c0"], ["c0m"], axes=[1], keepdims=1),  # [1, 1, S, 96]
        helper.make_node("Mul", ["c0m", "zero"], ["c0z"]),
        helper.make_node("Transpose", ["c0z"], ["c0t"], perm=[0, 2, 3, 1]),  # [1, S, 96, 1]
        helper.make_node("Add", ["c0t", "taps"], ["coefs"]),
        helper.make_node("ReduceMean", ["emb"], ["alpha"], axes=[2], keepdims=1),
    ]
    inits = [t("zero", [0.0]), t("taps", taps)]
    inputs = [vi("emb", [1, "S", 512]), vi("c0", [1, CONV_CH, "S", NB_DF])]
    outputs = [vi("coefs", [None, "S", None, 10]), vi("alpha", [None, "S", 1])]
    return model(nodes, inputs, outputs, inits, "df_dec")


CONFIG = """[deepfilternet]
conv_lookahead = 2
conv_ch = 64
emb_hidden_dim = 256

[df]
sr = 48000
fft_size = 960
hop_size = 480
nb_erb = 32
nb_df = 96
norm_tau = 1
lsnr_max = 35
lsnr_min = -15
min_nb_erb_freqs = 2
df_order = 5
df_lookahead = 2
pad_mode = input_specf

[train]
model = {model}
"""


def write_archive(path, members):
    buf = io.BytesIO()
    with tarfile.open(fileobj=buf, mode="w") as tar:
        for name, data in members:
            info = tarfile.TarInfo(name)
            info.size = len(data)
            tar.addfile(info, io.BytesIO(data))
    import gzip
    with open(path, "wb") as f:
        f.write(gzip.compress(buf.getvalue()))


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    enc, dfd = encoder(), df_decoder()
    ones = np.ones(NB_ERB)
    half = np.ones(NB_ERB)
    half[22:] = 0.5
    variants = {
        "identity": (erb_decoder(ones), "deepfilternet3"),
        "half": (erb_decoder(half), "deepfilternet3"),
        "nan": (erb_decoder(np.full(NB_ERB, np.nan)), "deepfilternet3"),
        "v2": (erb_decoder(ones), "deepfilternet2"),
        "badcase": (erb_decoder(ones), "DeepFilterNet3"),
    }
    for name, (erb, kind) in variants.items():
        members = [("tmp/export/enc.onnx", enc), ("tmp/export/erb_dec.onnx", erb),
                   ("tmp/export/df_dec.onnx", dfd),
                   ("tmp/export/config.ini", CONFIG.format(model=kind).encode())]
        write_archive(os.path.join(out, name + ".tar.gz"), members)
    with open(os.path.join(out, "enc.onnx"), "wb") as f:
        f.write(enc)
    # A convolution that also reads the next frame: it cannot run one frame at a time.
    ahead = model([helper.make_node("Conv", ["x", "w"], ["y"], kernel_shape=[3, 1], pads=[1, 0, 1, 0])],
                  [vi("x", [1, 1, "S", NB_ERB])], [vi("y", [1, 1, "S", NB_ERB])], [t("w", np.ones((1, 1, 3, 1)))],
                  "lookahead")
    with open(os.path.join(out, "lookahead.onnx"), "wb") as f:
        f.write(ahead)
    with open(os.path.join(out, "done"), "w") as f:
        f.write("ok\n")


if __name__ == "__main__":
    main()
