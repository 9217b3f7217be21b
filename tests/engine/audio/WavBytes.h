// Builds the bytes of a WAV file field by field, so that tests can write good files and break one field.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace enginetest {

struct WavBytes {
    std::uint16_t format = 1;
    std::uint16_t channels = 1;
    std::uint32_t sampleRate = 44100;
    std::uint16_t bitsPerSample = 16;
    int blockAlign = -1; // -1: channels × bytes per sample
    std::vector<std::int16_t> samples = {0, 1000, -1000, 32767, -32768};
    bool withFormat = true;
    bool withData = true;
    std::string extraChunk;     // written before the format chunk as a "LIST" chunk, padded when odd
    long dataSizeOverride = -1; // what the data chunk claims, when not the real size
    std::size_t truncateTo = 0; // cut the file to this many bytes (0: leave it whole)

    std::string Build() const {
        std::string body = "WAVE";
        if (!extraChunk.empty()) {
            Chunk(body, "LIST", extraChunk);
        }
        if (withFormat) {
            std::string f;
            U16(f, format);
            U16(f, channels);
            U32(f, sampleRate);
            const std::uint32_t align =
                blockAlign >= 0 ? static_cast<std::uint32_t>(blockAlign) : channels * (bitsPerSample / 8u);
            U32(f, sampleRate * align);
            U16(f, align);
            U16(f, bitsPerSample);
            Chunk(body, "fmt ", f);
        }
        if (withData) {
            std::string d;
            for (std::int16_t s : samples) {
                U16(d, static_cast<std::uint16_t>(s));
            }
            if (dataSizeOverride >= 0) {
                body += "data";
                U32(body, static_cast<std::uint32_t>(dataSizeOverride));
                body += d;
            } else {
                Chunk(body, "data", d);
            }
        }
        std::string file = "RIFF";
        U32(file, static_cast<std::uint32_t>(body.size()));
        file += body;
        if (truncateTo > 0 && truncateTo < file.size()) {
            file.resize(truncateTo);
        }
        return file;
    }

    static void U16(std::string& out, std::uint32_t v) {
        out.push_back(static_cast<char>(v & 0xFFu));
        out.push_back(static_cast<char>((v >> 8) & 0xFFu));
    }
    static void U32(std::string& out, std::uint32_t v) {
        U16(out, v & 0xFFFFu);
        U16(out, v >> 16);
    }
    static void Chunk(std::string& out, const char* tag, const std::string& content) {
        out += tag;
        U32(out, static_cast<std::uint32_t>(content.size()));
        out += content;
        if (content.size() % 2 == 1) {
            out.push_back('\0');
        }
    }
};

} // namespace enginetest
