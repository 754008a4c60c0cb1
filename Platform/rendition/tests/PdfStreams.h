/*
 * Cuts a PDF file at the words that open and close a stream, without parsing its objects, and
 * passes each piece through zlib, so that tests can search the contents as plain text.
 */
#pragma once
// Test helper: the streams of a PDF file.

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <zlib.h>

// Every stream of a PDF file, inflated where it is compressed.
inline std::vector<std::string> PdfStreams(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string pdf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> streams;
  for (std::size_t at = pdf.find("stream\n"); at != std::string::npos; at = pdf.find("stream\n", at)) {
    const std::size_t begin = at + 7, end = pdf.find("endstream", begin);
    if (end == std::string::npos) break;
    std::string data = pdf.substr(begin, end - begin), out;
    z_stream z{};
    z.next_in = reinterpret_cast<Bytef*>(data.data());
    z.avail_in = static_cast<uInt>(data.size());
    bool inflated = inflateInit(&z) == Z_OK;
    for (int status = Z_OK; inflated && status == Z_OK;) {
      out.resize(z.total_out + (1 << 16));
      // resize may move the buffer, so next_out is set again each round.
      z.next_out = reinterpret_cast<Bytef*>(out.data() + z.total_out);
      z.avail_out = 1 << 16;
      status = inflate(&z, Z_NO_FLUSH);
      inflated = status == Z_OK || status == Z_STREAM_END;
    }
    out.resize(z.total_out);
    inflateEnd(&z);
    // Data that zlib rejects is taken as uncompressed and given back as it stands.
    streams.push_back(inflated ? out : data);
    // Going on past the 9 letters of endstream keeps its own ending from being found as the start
    // of another stream.
    at = end + 9;
  }
  return streams;
}
