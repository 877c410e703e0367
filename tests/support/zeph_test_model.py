#!/usr/bin/python3
"""Writes a tiny streaming transducer model for the on-device recognition tests.

The model has the layout and metadata of a zipformer2 transducer, so the speech library loads
it through its ordinary path, but its weights are hand-made and its behaviour is exact:
every 40 ms output frame whose mean log-mel energy is speech-like emits the next word of the
chain HELLO WORLD THIS IS A TEST HELLO ..., every silent frame emits blank. Silence therefore
gives "", speech gives a prefix of the chain, and hot words change which word comes next.

Usage: /usr/bin/python3 zeph_test_model.py OUTPUT_DIR [--cost LAYERS]
Output: encoder-480ms.onnx, decoder-480ms.onnx, joiner-480ms.onnx, tokens.txt, bpe.vocab.
Deterministic: two runs write identical bytes. Needs Debian's python3-onnx and python3-numpy.

--cost LAYERS gives the encoder the computing cost of a real model (LAYERS dense 1024x1024
layers per chunk, 4 MB of weights each) without changing what it recognises: the dense
layers' output is multiplied by zero before it meets the gate. For benchmarks only.
"""

import os
import sys

import numpy as np
import onnx
from onnx import TensorProto, helper, numpy_helper

OPSET = 13
IR_VERSION = 7

# Encoder geometry: one stack of one layer, chunk of 32 feature frames (45 with right context),
# 8 output frames per chunk (subsampling 4).
FEATURE_DIM = 80
T = 45
DECODE_CHUNK_LEN = 32
OUT_FRAMES = 8
ENCODER_DIM = 16
QUERY_HEAD_DIM = 4
VALUE_HEAD_DIM = 4
NUM_HEADS = 2
CNN_KERNEL = 3
LEFT_CONTEXT = 8
EMBED_DIM = ((FEATURE_DIM - 1) // 2 - 1) // 2

# Mean log-mel energy above which a frame counts as speech; digital silence is about -15.9.
GATE_THRESHOLD = -8.0
GATE_SLOPE = 4.0
# Scales of the joiner's logits. In speech the chain word must win without hot words but lose
# to a hot-word boost of 6; in silence blank must win by far, since beam search normalises each
# path's score by its length, which favours paths that emit something.
K_WORD = 4.0
K_BLANK = 20.0

CHAIN = ["HELLO", "WORLD", "THIS", "IS", "A", "TEST"]
MARK = "\u2581"
TOKENS = ["<blk>", "<sos/eos>", "<unk>"] + [MARK + w for w in CHAIN] + [MARK] + \
    [chr(c) for c in range(ord("A"), ord("Z") + 1)]
VOCAB = len(TOKENS)


def tensor(name, shape, elem=TensorProto.FLOAT):
    return helper.make_tensor_value_info(name, elem, shape)


def const(name, array):
    return numpy_helper.from_array(np.asarray(array), name)


def save(graph, metadata, path):
    model = helper.make_model(graph, opset_imports=[helper.make_opsetid("", OPSET)],
                              producer_name="orvane-test-model", producer_version="1")
    model.ir_version = IR_VERSION
    for key, value in metadata.items():
        entry = model.metadata_props.add()
        entry.key = key
        entry.value = str(value)
    onnx.checker.check_model(model)
    with open(path, "wb") as f:
        f.write(model.SerializeToString())


COST_WIDTH = 1024


def cost_layers(layers):
    """Nodes and weights of a dense chain over the chunk's frames whose result adds 0."""
    rng = np.random.default_rng(1234)
    width_in = FEATURE_DIM * DECODE_CHUNK_LEN // OUT_FRAMES
    nodes, initializers, current = [], [], "frames"
    for i in range(layers):
        rows = width_in if i == 0 else COST_WIDTH
        weight = (rng.standard_normal((rows, COST_WIDTH)) / np.sqrt(rows)).astype(np.float32)
        initializers.append(const(f"cost_w{i}", weight))
        nodes.append(helper.make_node("MatMul", [current, f"cost_w{i}"], [f"cost_m{i}"]))
        nodes.append(helper.make_node("Tanh", [f"cost_m{i}"], [f"cost_t{i}"]))
        current = f"cost_t{i}"
    nodes.append(helper.make_node("ReduceMean", [current], ["cost_mean"], axes=[2], keepdims=1))
    nodes.append(helper.make_node("Mul", ["cost_mean", "zero"], ["cost_zero"]))
    nodes.append(helper.make_node("Add", ["energy_raw", "cost_zero"], ["energy"]))
    initializers.append(const("zero", np.array(0.0, np.float32)))
    return nodes, initializers


def encoder(path, cost):
    key_dim = QUERY_HEAD_DIM * NUM_HEADS
    value_dim = VALUE_HEAD_DIM * NUM_HEADS
    states = [
        ("cached_key", [LEFT_CONTEXT, "N", key_dim]),
        ("cached_nonlin_attn", [1, "N", LEFT_CONTEXT, 3 * ENCODER_DIM // 4]),
        ("cached_val1", [LEFT_CONTEXT, "N", value_dim]),
        ("cached_val2", [LEFT_CONTEXT, "N", value_dim]),
        ("cached_conv1", ["N", ENCODER_DIM, CNN_KERNEL // 2]),
        ("cached_conv2", ["N", ENCODER_DIM, CNN_KERNEL // 2]),
        ("embed_states", ["N", 128, 3, EMBED_DIM]),
    ]
    inputs = [tensor("x", ["N", T, FEATURE_DIM])] + [tensor(n, s) for n, s in states] + \
        [tensor("processed_lens", ["N"], TensorProto.INT64)]
    outputs = [tensor("encoder_out", ["N", OUT_FRAMES, 2])] + \
        [tensor("new_" + n, s) for n, s in states] + \
        [tensor("new_processed_lens", ["N"], TensorProto.INT64)]
    nodes = [
        helper.make_node("Slice", ["x", "starts", "ends", "axes"], ["chunk"]),
        helper.make_node("Reshape", ["chunk", "frames_shape"], ["frames"]),
        helper.make_node("ReduceMean", ["frames"], ["energy_raw" if cost else "energy"], axes=[2],
                         keepdims=1),
    ]
    extra_initializers = []
    if cost:
        extra_nodes, extra_initializers = cost_layers(cost)
        nodes += extra_nodes
    nodes += [
        helper.make_node("Add", ["energy", "threshold"], ["shifted"]),
        helper.make_node("Mul", ["shifted", "slope"], ["scaled"]),
        helper.make_node("Sigmoid", ["scaled"], ["speech"]),
        helper.make_node("Sub", ["one", "speech"], ["silence"]),
        helper.make_node("Concat", ["speech", "silence"], ["encoder_out"], axis=2),
        helper.make_node("Add", ["processed_lens", "chunk_shift"], ["new_processed_lens"]),
    ] + [helper.make_node("Identity", [n], ["new_" + n]) for n, _ in states]
    initializers = [
        const("starts", np.array([0], np.int64)),
        const("ends", np.array([DECODE_CHUNK_LEN], np.int64)),
        const("axes", np.array([1], np.int64)),
        const("frames_shape", np.array([0, OUT_FRAMES, FEATURE_DIM * DECODE_CHUNK_LEN // OUT_FRAMES],
                                       np.int64)),
        const("threshold", np.array(-GATE_THRESHOLD, np.float32)),
        const("slope", np.array(GATE_SLOPE, np.float32)),
        const("one", np.array(1.0, np.float32)),
        const("chunk_shift", np.array(OUT_FRAMES, np.int64)),
    ]
    initializers += extra_initializers
    graph = helper.make_graph(nodes, "encoder", inputs, outputs, initializers)
    save(graph, {
        "model_type": "zipformer2",
        "encoder_dims": ENCODER_DIM,
        "query_head_dims": QUERY_HEAD_DIM,
        "value_head_dims": VALUE_HEAD_DIM,
        "num_heads": NUM_HEADS,
        "num_encoder_layers": 1,
        "cnn_module_kernels": CNN_KERNEL,
        "left_context_len": LEFT_CONTEXT,
        "T": T,
        "decode_chunk_len": DECODE_CHUNK_LEN,
    }, path)


def decoder(path):
    # The decoder output is the one-hot of the word that follows the last context token.
    following = np.full([VOCAB], TOKENS.index(MARK + CHAIN[0]), np.int64)
    for i, word in enumerate(CHAIN):
        following[TOKENS.index(MARK + word)] = TOKENS.index(MARK + CHAIN[(i + 1) % len(CHAIN)])
    nodes = [
        helper.make_node("Gather", ["y", "last_index"], ["last"], axis=1),
        helper.make_node("Gather", ["following", "last"], ["next"], axis=0),
        helper.make_node("OneHot", ["next", "depth", "one_hot_values"], ["decoder_out"], axis=-1),
    ]
    initializers = [
        const("last_index", np.array(1, np.int64)),
        const("following", following),
        const("depth", np.array([VOCAB], np.int64)),
        const("one_hot_values", np.array([0.0, 1.0], np.float32)),
    ]
    graph = helper.make_graph(nodes, "decoder", [tensor("y", ["N", 2], TensorProto.INT64)],
                              [tensor("decoder_out", ["N", VOCAB])], initializers)
    save(graph, {"vocab_size": VOCAB, "context_size": 2}, path)


def joiner(path):
    # logit = K_WORD * speech * next_word + K_BLANK * silence * blank + bias;
    # <sos/eos> and <unk> never win.
    blank = np.zeros([VOCAB], np.float32)
    blank[0] = 1.0
    bias = np.zeros([VOCAB], np.float32)
    bias[1] = bias[2] = -1000.0
    nodes = [
        helper.make_node("Slice", ["encoder_out", "s_start", "s_end", "axis1"], ["speech"]),
        helper.make_node("Slice", ["encoder_out", "s_end", "q_end", "axis1"], ["silence"]),
        helper.make_node("Mul", ["speech", "decoder_out"], ["word"]),
        helper.make_node("Mul", ["silence", "blank"], ["pause"]),
        helper.make_node("Mul", ["word", "k_word"], ["word_logit"]),
        helper.make_node("Mul", ["pause", "k_blank"], ["pause_logit"]),
        helper.make_node("Add", ["word_logit", "pause_logit"], ["mix"]),
        helper.make_node("Add", ["mix", "bias"], ["logit"]),
    ]
    initializers = [
        const("s_start", np.array([0], np.int64)),
        const("s_end", np.array([1], np.int64)),
        const("q_end", np.array([2], np.int64)),
        const("axis1", np.array([1], np.int64)),
        const("blank", blank),
        const("k_word", np.array(K_WORD, np.float32)),
        const("k_blank", np.array(K_BLANK, np.float32)),
        const("bias", bias),
    ]
    graph = helper.make_graph(nodes, "joiner",
                              [tensor("encoder_out", ["N", 2]), tensor("decoder_out", ["N", VOCAB])],
                              [tensor("logit", ["N", VOCAB])], initializers)
    save(graph, {}, path)


def tables(folder):
    with open(os.path.join(folder, "tokens.txt"), "w", encoding="utf-8", newline="\n") as f:
        for i, token in enumerate(TOKENS):
            f.write(f"{token} {i}\n")
    # Whole words are cheaper than their spelling, so the sub-word encoder keeps them whole.
    with open(os.path.join(folder, "bpe.vocab"), "w", encoding="utf-8", newline="\n") as f:
        for token in TOKENS:
            score = 0.0 if token.startswith("<") else -1.0 if len(token) > 1 else -4.0
            f.write(f"{token}\t{score}\n")


def main():
    args = sys.argv[1:]
    cost = 0
    if len(args) == 3 and args[1] == "--cost":
        cost = int(args[2])
        args = args[:1]
    if len(args) != 1:
        sys.exit("usage: zeph_test_model.py OUTPUT_DIR [--cost LAYERS]")
    folder = args[0]
    os.makedirs(folder, exist_ok=True)
    encoder(os.path.join(folder, "encoder-480ms.onnx"), cost)
    decoder(os.path.join(folder, "decoder-480ms.onnx"))
    joiner(os.path.join(folder, "joiner-480ms.onnx"))
    tables(folder)


if __name__ == "__main__":
    main()
