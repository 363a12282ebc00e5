// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "plot/plot_surface.h"

// A PlotWindowSet that draws nothing and writes down every call, per window and in order, so
// that a test can read back each line, scale, caption and place that plot/ produced.

enum class Target { Picture, LevelStrip, FrequencyStrip, Window };
enum class Action { SetScale, DrawLines, DrawPolyline, Clear, Show, SetCaption, SetLeft, SetTop };

struct SurfaceCall {
    Target target;
    Action action;
    std::array<double, 4> scale{}; // SetScale
    std::vector<PlotLine> lines;   // DrawLines; DrawPolyline: its segments
    LineColour colour{};           // DrawLines, DrawPolyline
    std::string label;             // SetCaption, SetLeft, SetTop
    std::string text;              // SetCaption
    float place = 0;               // SetLeft, SetTop
    friend bool operator==(const SurfaceCall&, const SurfaceCall&) = default;
};

class RecordingStrip final : public CaptionStrip {
public:
    RecordingStrip(std::vector<SurfaceCall>& calls, Target target)
        : m_calls(calls)
        , m_target(target) {}

    void SetScale(double x1, double y1, double x2, double y2) override {
        m_calls.push_back({m_target, Action::SetScale, {x1, y1, x2, y2}, {}, {}, {}, {}, 0});
    }
    void SetCaption(std::string_view label, const std::string& text) override {
        m_calls.push_back({m_target, Action::SetCaption, {}, {}, {}, std::string(label), text, 0});
        m_labels[std::string(label)].caption = text;
    }
    void SetLeft(std::string_view label, float left) override {
        m_calls.push_back({m_target, Action::SetLeft, {}, {}, {}, std::string(label), {}, left});
        m_labels[std::string(label)].left = left;
    }
    void SetTop(std::string_view label, float top) override {
        m_calls.push_back({m_target, Action::SetTop, {}, {}, {}, std::string(label), {}, top});
        m_labels[std::string(label)].top = top;
    }

    // The latest caption and place of each label that was touched.
    struct Label {
        std::optional<std::string> caption;
        std::optional<float> left;
        std::optional<float> top;
    };
    const std::map<std::string, Label>& Labels() const { return m_labels; }

private:
    std::vector<SurfaceCall>& m_calls;
    Target m_target;
    std::map<std::string, Label> m_labels;
};

class RecordingPicture final : public PlotPicture {
public:
    explicit RecordingPicture(std::vector<SurfaceCall>& calls)
        : m_calls(calls) {}

    void SetScale(double x1, double y1, double x2, double y2) override {
        m_calls.push_back({Target::Picture, Action::SetScale, {x1, y1, x2, y2}, {}, {}, {}, {}, 0});
    }
    void DrawLines(std::span<const PlotLine> lines, LineColour colour) override {
        m_calls.push_back({Target::Picture,
                           Action::DrawLines,
                           {},
                           std::vector<PlotLine>(lines.begin(), lines.end()),
                           colour,
                           {},
                           {},
                           0});
    }
    // A curve comes in pieces, each starting where the one before ended: consecutive calls of
    // one colour are recorded as one call holding the segments of all, each segment joining
    // two finite neighbours.
    void DrawPolyline(std::span<const PlotPoint> points, LineColour colour) override {
        if (m_calls.empty() || m_calls.back().action != Action::DrawPolyline ||
            m_calls.back().colour != colour) {
            m_calls.push_back({Target::Picture, Action::DrawPolyline, {}, {}, colour, {}, {}, 0});
        }
        std::vector<PlotLine>& segments = m_calls.back().lines;
        const auto finite = [](const PlotPoint& p) {
            return std::isfinite(p.x) && std::isfinite(p.y);
        };
        for (std::size_t i = 1; i < points.size(); ++i) {
            if (finite(points[i - 1]) && finite(points[i])) {
                segments.push_back({points[i - 1].x, points[i - 1].y, points[i].x, points[i].y});
            }
        }
    }
    void Clear() override {
        m_calls.push_back({Target::Picture, Action::Clear, {}, {}, {}, {}, {}, 0});
    }

private:
    std::vector<SurfaceCall>& m_calls;
};

class RecordingWindow final : public PlotWindowSurface {
public:
    RecordingWindow() = default;
    RecordingWindow(const RecordingWindow&) = delete; // the recorders point into m_calls
    RecordingWindow& operator=(const RecordingWindow&) = delete;

    PlotPicture& Picture() override { return m_picture; }
    CaptionStrip& LevelStrip() override { return m_levelStrip; }
    CaptionStrip& FrequencyStrip() override { return m_frequencyStrip; }
    void Show() override {
        m_calls.push_back({Target::Window, Action::Show, {}, {}, {}, {}, {}, 0});
    }

    const std::vector<SurfaceCall>& Calls() const { return m_calls; }
    const RecordingStrip& Levels() const { return m_levelStrip; }
    const RecordingStrip& Frequencies() const { return m_frequencyStrip; }

    // The lines of each DrawLines call and each curve (DrawPolyline) of one colour, in order.
    std::vector<std::vector<PlotLine>> Drawn(LineColour colour) const {
        std::vector<std::vector<PlotLine>> drawn;
        for (const SurfaceCall& call : m_calls) {
            if ((call.action == Action::DrawLines || call.action == Action::DrawPolyline) &&
                call.colour == colour) {
                drawn.push_back(call.lines);
            }
        }
        return drawn;
    }
    // Every line of every DrawLines call.
    std::vector<PlotLine> AllLines() const {
        std::vector<PlotLine> all;
        for (const SurfaceCall& call : m_calls) {
            all.insert(all.end(), call.lines.begin(), call.lines.end());
        }
        return all;
    }

private:
    std::vector<SurfaceCall> m_calls;
    RecordingPicture m_picture{m_calls};
    RecordingStrip m_levelStrip{m_calls, Target::LevelStrip};
    RecordingStrip m_frequencyStrip{m_calls, Target::FrequencyStrip};
};

class RecordingWindowSet final : public PlotWindowSet {
public:
    PlotWindowSurface& Window(int decadeCount) override {
        m_requests.push_back(decadeCount);
        if (decadeCount < 1 || decadeCount > 6) {
            return m_invalid; // recorded, and visible to the test through Requests()
        }
        return m_windows[static_cast<std::size_t>(decadeCount - 1)];
    }

    // The window of decadeCount decades (Form2 for 1 ... Form7 for 6).
    const RecordingWindow& Form(int decadeCount) const {
        return m_windows.at(static_cast<std::size_t>(decadeCount - 1));
    }
    const std::vector<int>& Requests() const { return m_requests; }
    bool AnyInvalidRequest() const {
        for (const int request : m_requests) {
            if (request < 1 || request > 6) {
                return true;
            }
        }
        return false;
    }

private:
    std::array<RecordingWindow, 6> m_windows;
    RecordingWindow m_invalid;
    std::vector<int> m_requests;
};
