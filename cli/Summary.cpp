#include "cli/Summary.h"

#include "surface/Vector3.h"

#include <cmath>
#include <cstdio>

namespace {

std::string Format(const char* format, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// JSON has no infinities and no NaN.
std::string JsonNumber(double value)
{
    return std::isfinite(value) ? Format("%.17g", value) : "null";
}

std::string JsonPoint(const TPoint3& p)
{
    std::string text = "[";
    for (int i = 0; i < 3; ++i) {
        if (i > 0)
            text += ',';
        text += JsonNumber(p[i]);
    }
    return text + "]";
}

} // namespace

std::string SummaryText(const TSummary& s)
{
    std::string leftOut;
    if (s.Mesh.DegenerateDropped > 0)
        leftOut = std::to_string(s.Mesh.DegenerateDropped) + " degenerate";
    if (s.Mesh.NonFiniteDropped > 0) {
        if (!leftOut.empty())
            leftOut += ", ";
        leftOut += std::to_string(s.Mesh.NonFiniteDropped) + " not finite";
    }
    std::string box;
    for (int i = 0; i < 3; ++i) {
        if (i > 0)
            box += " x ";
        box += Format("[%.8g, ", s.Mesh.Stats.Min[i]);
        box += Format("%.8g]", s.Mesh.Stats.Max[i]);
    }
    std::string text;
    const auto line = [&text](const char* label, const std::string& value) {
        text += label;
        text.append(19 - std::string(label).size(), ' ');
        text += value;
        text += '\n';
    };
    if (s.Closing.SheetThickness)
        line("sheet", "thickness " + Format("%.8g", *s.Closing.SheetThickness) + " around F = 0");
    line("triangles", std::to_string(s.Triangles));
    if (s.Closing.CapTriangles)
        line("caps", std::to_string(*s.Closing.CapTriangles) + " triangles on the box's faces");
    line("mesh triangles", std::to_string(s.Mesh.Stats.Triangles) + (leftOut.empty() ? "" : " (left out: " + leftOut + ")"));
    line("distinct vertices", std::to_string(s.Mesh.Stats.Vertices));
    line("area", Format("%.10g", s.Mesh.Stats.Area));
    line("parts", std::to_string(s.Mesh.Stats.Parts) + " (" + std::to_string(s.Mesh.Stats.ClosedParts) + " closed)");
    line("boundary edges", std::to_string(s.Mesh.Stats.BoundaryEdges));
    line("enclosed volume", s.Mesh.Stats.Closed() ? Format("%.10g", s.Mesh.Stats.Volume) : "none: the mesh is open");
    if (s.Mesh.TurnedParts > 0)
        line("orientation", std::to_string(s.Mesh.TurnedParts) + " closed part" + (s.Mesh.TurnedParts == 1 ? "" : "s")
                + " inside out as built: " + (s.RawOutput ? "the raw file keeps the build's orientation"
                                                          : "turned outward in OBJ, PLY and STL files"));
    line("bounding box", box);
    if (s.Mesh.Scale) {
        const TPoint3 size = Minus(s.Mesh.Stats.Max, s.Mesh.Stats.Min);
        line("printed size", Format("%.4g", size[0]) + Format(" x %.4g", size[1]) + Format(" x %.4g mm", size[2])
                + Format(" (%.6g mm a unit)", *s.Mesh.Scale));
    }
    if (s.Mesh.Simplified)
        line("simplified", std::to_string(s.Mesh.Simplified->TrianglesAfter) + " of "
                + std::to_string(s.Mesh.Simplified->TrianglesBefore) + " triangles kept, largest deviation "
                + Format("%.4g", s.Mesh.Simplified->LargestDeviation) + (s.Mesh.Scale ? " mm" : ""));
    if (s.Mesh.Objects > 0)
        line("3mf objects", std::to_string(s.Mesh.Objects));
    line("compiling", Format("%.3f s", s.Times.Compile));
    line("sampling", Format("%.3f s", s.Times.Sample));
    line("extracting", Format("%.3f s", s.Times.Extract));
    if (s.Closing.CapTriangles)
        line("closing", Format("%.3f s", s.Closing.Seconds));
    line("welding, writing", Format("%.3f s", s.WriteSeconds));
    return text;
}

std::string SummaryJson(const TSummary& s)
{
    std::string json = "{";
    const auto field = [&json](const char* key, const std::string& value) {
        if (json.size() > 1)
            json += ',';
        json += '"';
        json += key;
        json += "\":";
        json += value;
    };
    field("triangles", std::to_string(s.Triangles));
    field("meshTriangles", std::to_string(s.Mesh.Stats.Triangles));
    field("degenerateDropped", std::to_string(s.Mesh.DegenerateDropped));
    field("nonFiniteDropped", std::to_string(s.Mesh.NonFiniteDropped));
    field("distinctVertices", std::to_string(s.Mesh.Stats.Vertices));
    field("area", JsonNumber(s.Mesh.Stats.Area));
    field("parts", std::to_string(s.Mesh.Stats.Parts));
    field("closedParts", std::to_string(s.Mesh.Stats.ClosedParts));
    field("boundaryEdges", std::to_string(s.Mesh.Stats.BoundaryEdges));
    field("volume", s.Mesh.Stats.Closed() ? JsonNumber(s.Mesh.Stats.Volume) : "null");
    field("turnedParts", std::to_string(s.Mesh.TurnedParts));
    field("boundingBox", "{\"min\":" + JsonPoint(s.Mesh.Stats.Min) + ",\"max\":" + JsonPoint(s.Mesh.Stats.Max) + "}");
    if (s.Closing.SheetThickness)
        field("sheetThickness", JsonNumber(*s.Closing.SheetThickness));
    if (s.Closing.CapTriangles)
        field("capTriangles", std::to_string(*s.Closing.CapTriangles));
    if (s.Mesh.Scale) {
        field("scale", JsonNumber(*s.Mesh.Scale));
        field("printedSize", JsonPoint(Minus(s.Mesh.Stats.Max, s.Mesh.Stats.Min)));
    }
    if (s.Mesh.Simplified)
        field("simplified", "{\"before\":" + std::to_string(s.Mesh.Simplified->TrianglesBefore) + ",\"after\":"
                + std::to_string(s.Mesh.Simplified->TrianglesAfter)
                + ",\"largestDeviation\":" + JsonNumber(s.Mesh.Simplified->LargestDeviation) + "}");
    if (s.Mesh.Objects > 0)
        field("objects", std::to_string(s.Mesh.Objects));
    field("seconds", "{\"compile\":" + JsonNumber(s.Times.Compile) + ",\"sample\":" + JsonNumber(s.Times.Sample)
            + ",\"extract\":" + JsonNumber(s.Times.Extract)
            + (s.Closing.CapTriangles ? ",\"close\":" + JsonNumber(s.Closing.Seconds) : std::string())
            + ",\"write\":" + JsonNumber(s.WriteSeconds) + "}");
    return json + "}\n";
}
