#pragma once

#include <QByteArrayView>
#include <QMap>
#include <QString>

#include "core/src/util/orvane_exception.h"

namespace orvane {

class OnnxFormatError : public OrvaneException {
 public:
  using OrvaneException::OrvaneException;
};

// What the recognition worker checks of an ONNX model file before the speech library sees it.
struct OnnxModelSummary {
  QMap<QString, QString> metadata;  // the model's metadata_props
  int graphInputs = 0;              // inputs that are not initializers
  int graphOutputs = 0;
};

// Reads the protobuf wire structure of an ONNX ModelProto: the model, its graph, and the
// graph's nodes, initializers, inputs and outputs must be well-formed messages, and a graph
// with at least one node must be present. Throws OnnxFormatError otherwise (a truncated or
// corrupt file). Tensor contents are not looked at.
OnnxModelSummary readOnnxModel(QByteArrayView bytes);

}  // namespace orvane
