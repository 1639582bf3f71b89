#!/usr/bin/python3
"""Writes a tiny random-weight llama-architecture GGUF for the writer's tests.

64 wide, 2 layers, a byte vocabulary (SentencePiece style, every byte its own token) with the ChatML
control tokens and a ChatML chat template. The weights come from a fixed seed, so every run writes the
same model. Usage: make_test_model.py <out.gguf> [--no-template]   (gguf-py on PYTHONPATH)
"""
import os
import sys

import numpy as np
import gguf

EMBED = 64
LAYERS = 2
HEADS = 4
FFN = 128
CONTEXT = 16384

CHATML = ("{% for message in messages %}{{'<|im_start|>' + message['role'] + '\\n' + message['content']"
          " + '<|im_end|>' + '\\n'}}{% endfor %}{% if add_generation_prompt %}"
          "{{ '<|im_start|>assistant\\n' }}{% endif %}")


def main(out_path, with_template=True):
    rng = np.random.default_rng(20260117)
    tokens = [b"<unk>", b"<s>", b"</s>", b"<|im_start|>", b"<|im_end|>"]
    types = [gguf.TokenType.UNKNOWN, gguf.TokenType.CONTROL, gguf.TokenType.CONTROL,
             gguf.TokenType.CONTROL, gguf.TokenType.CONTROL]
    for b in range(256):
        tokens.append(("<0x%02X>" % b).encode())
        types.append(gguf.TokenType.BYTE)
    vocab = len(tokens)

    tmp = out_path + ".part%d" % os.getpid()
    w = gguf.GGUFWriter(tmp, "llama")
    w.add_context_length(CONTEXT)
    w.add_embedding_length(EMBED)
    w.add_block_count(LAYERS)
    w.add_feed_forward_length(FFN)
    w.add_head_count(HEADS)
    w.add_head_count_kv(HEADS)
    w.add_rope_dimension_count(EMBED // HEADS)
    w.add_layer_norm_rms_eps(1e-5)
    w.add_file_type(gguf.LlamaFileType.ALL_F32)
    w.add_tokenizer_model("llama")
    w.add_token_list(tokens)
    w.add_token_scores([0.0] * vocab)
    w.add_token_types(types)
    w.add_bos_token_id(1)
    w.add_eos_token_id(4)
    w.add_unk_token_id(0)
    w.add_add_bos_token(False)
    if with_template:
        w.add_chat_template(CHATML)

    def weights(*shape):
        return (rng.standard_normal(shape) * 0.5).astype(np.float32)

    w.add_tensor("token_embd.weight", weights(vocab, EMBED))
    w.add_tensor("output_norm.weight", np.ones(EMBED, dtype=np.float32))
    w.add_tensor("output.weight", weights(vocab, EMBED))
    for i in range(LAYERS):
        w.add_tensor(f"blk.{i}.attn_norm.weight", np.ones(EMBED, dtype=np.float32))
        for name in ("attn_q", "attn_k", "attn_v", "attn_output"):
            w.add_tensor(f"blk.{i}.{name}.weight", weights(EMBED, EMBED))
        w.add_tensor(f"blk.{i}.ffn_norm.weight", np.ones(EMBED, dtype=np.float32))
        w.add_tensor(f"blk.{i}.ffn_gate.weight", weights(FFN, EMBED))
        w.add_tensor(f"blk.{i}.ffn_up.weight", weights(FFN, EMBED))
        w.add_tensor(f"blk.{i}.ffn_down.weight", weights(EMBED, FFN))
    w.write_header_to_file()
    w.write_kv_data_to_file()
    w.write_tensors_to_file()
    w.close()
    os.replace(tmp, out_path)


if __name__ == "__main__":
    main(sys.argv[1], "--no-template" not in sys.argv[2:])
