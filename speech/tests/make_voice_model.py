#!/usr/bin/python3
"""Writes a small stand-in voice model with the real model's inputs and outputs:
input_ids int64 [1, n], style float [1, 256], speed float [1] -> waveform float [n * 100],
durations float [n]. Each id speaks 100 samples; the waveform carries the style row's first
value times the speed, so a test can tell which row and speed reached the model.

usage: make_voice_model.py OUT.onnx [int_waveform]
  int_waveform: the waveform output is int64 instead, for the wrong-type error.
"""
import sys

import numpy as np
import onnx
from onnx import TensorProto, helper, numpy_helper


def main():
    out = sys.argv[1]
    int_waveform = len(sys.argv) > 2 and sys.argv[2] == "int_waveform"
    c = lambda name, arr, dt=np.int64: numpy_helper.from_array(np.asarray(arr, dtype=dt), name)
    nodes = [
        helper.make_node("Shape", ["input_ids"], ["ids_shape"]),
        helper.make_node("Gather", ["ids_shape", "one"], ["n"], axis=0),  # [1]
        helper.make_node("Mul", ["n", "hundred"], ["len"]),
        helper.make_node("Slice", ["style", "zero", "one", "one"], ["first"]),  # [1, 1]
        helper.make_node("Reshape", ["first", "one"], ["first1"]),  # [1]
        helper.make_node("Mul", ["first1", "speed"], ["level"]),
        helper.make_node("Expand", ["level", "len"], ["wave_f"]),
        helper.make_node("Cast", ["input_ids"], ["ids_f"], to=TensorProto.FLOAT),
        helper.make_node("Mul", ["ids_f", "zero_f"], ["zeros"]),
        helper.make_node("Add", ["zeros", "one_f"], ["dur2"]),
        helper.make_node("Reshape", ["dur2", "minus_one"], ["durations"]),
    ]
    if int_waveform:
        nodes.append(helper.make_node("Cast", ["wave_f"], ["waveform"], to=TensorProto.INT64))
    else:
        nodes.append(helper.make_node("Identity", ["wave_f"], ["waveform"]))
    inits = [c("one", [1]), c("zero", [0]), c("hundred", [100]), c("minus_one", [-1]),
             c("zero_f", [0.0], np.float32), c("one_f", [100.0 / 600.0], np.float32)]
    g = helper.make_graph(
        nodes, "voice-standin",
        [helper.make_tensor_value_info("input_ids", TensorProto.INT64, [1, "n"]),
         helper.make_tensor_value_info("style", TensorProto.FLOAT, [1, 256]),
         helper.make_tensor_value_info("speed", TensorProto.FLOAT, [1])],
        [helper.make_tensor_value_info("waveform", TensorProto.INT64 if int_waveform else TensorProto.FLOAT, ["w"]),
         helper.make_tensor_value_info("durations", TensorProto.FLOAT, ["d"])],
        inits)
    m = helper.make_model(g, opset_imports=[helper.make_opsetid("", 13)], producer_name="korvane-tests")
    m.ir_version = 7
    onnx.checker.check_model(m)
    with open(out, "wb") as f:
        f.write(m.SerializeToString())


if __name__ == "__main__":
    main()
