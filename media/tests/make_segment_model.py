#!/usr/bin/python3
"""Writes stand-in person-segmentation networks for the tests (ONNX IR 7, opset 12) with the real
network's input `pixel_values` (1 x 3 x 256 x 256) and output `alphas`.

usage: make_segment_model.py OUT_DIR

  red.onnx    alphas = the red plane of the input, 65,536 values: a test draws the "person" in red
  short.onnx  alphas = the red plane pooled to 128 x 128 (16,384 values, a wrong count)
"""
import os
import sys

import numpy as np
import onnx
from onnx import TensorProto, helper, numpy_helper


def build(pool):
    nodes = [helper.make_node("Conv", ["pixel_values", "pick_red"], ["red"], kernel_shape=[1, 1])]
    source = "red"
    if pool:
        nodes.append(helper.make_node("AveragePool", ["red"], ["pooled"], kernel_shape=[2, 2], strides=[2, 2]))
        source = "pooled"
    nodes.append(helper.make_node("Reshape", [source, "flat"], ["alphas"]))
    count = 16384 if pool else 65536
    inits = [
        numpy_helper.from_array(np.array([1, 0, 0], dtype=np.float32).reshape(1, 3, 1, 1), "pick_red"),
        numpy_helper.from_array(np.array([count], dtype=np.int64), "flat"),
    ]
    graph = helper.make_graph(
        nodes, "person-standin",
        [helper.make_tensor_value_info("pixel_values", TensorProto.FLOAT, [1, 3, 256, 256])],
        [helper.make_tensor_value_info("alphas", TensorProto.FLOAT, [count])], inits)
    model = helper.make_model(graph, opset_imports=[helper.make_opsetid("", 12)], producer_name="korvane-tests")
    model.ir_version = 7
    onnx.checker.check_model(model)
    return model.SerializeToString()


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for name, pool in (("red.onnx", False), ("short.onnx", True)):
        with open(os.path.join(out, name), "wb") as f:
            f.write(build(pool))


if __name__ == "__main__":
    main()
