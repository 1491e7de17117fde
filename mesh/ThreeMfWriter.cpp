#include "mesh/ThreeMfWriter.h"

#include "runtime/Errors.h"

#include <Model/COM/NMR_DLLInterfaces.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// A lib3mf object, released with its owner's reference.
struct TRelease {
    void operator()(NMR::PLib3MFBase* instance) const { NMR::lib3mf_release(instance); }
};
template <typename T>
using T3mfHandle = std::unique_ptr<T, TRelease>;

void Check(LIB3MFRESULT result, const char* step)
{
    if (result == LIB3MF_OK)
        return;
    char code[16];
    std::snprintf(code, sizeof code, "%08X", static_cast<unsigned>(result));
    throw Exception(std::string("Cannot make the 3MF file: lib3mf failed to ") + step + " (error " + code + ")");
}

// Adds an object of the faces `faces` (indices into the mesh's faces) and a build item that places it.
void AddObject(NMR::PLib3MFModel* model, const TWeldedMesh& mesh, const std::vector<std::uint32_t>& faces, int number)
{
    std::vector<std::uint32_t> local(mesh.Positions.size(), NoVertex);
    std::vector<NMR::MODELMESHVERTEX> vertices;
    std::vector<NMR::MODELMESHTRIANGLE> triangles;
    triangles.reserve(faces.size());
    for (const std::uint32_t f : faces) {
        NMR::MODELMESHTRIANGLE triangle;
        for (int v = 0; v < 3; ++v) {
            const std::uint32_t vertex = mesh.Faces[f][v];
            if (local[vertex] == NoVertex) {
                local[vertex] = static_cast<std::uint32_t>(vertices.size());
                const TPoint3& p = mesh.Positions[vertex];
                vertices.push_back({ { static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2]) } });
            }
            triangle.m_nIndices[v] = local[vertex];
        }
        triangles.push_back(triangle);
    }
    NMR::PLib3MFModelMeshObject* object = nullptr;
    Check(NMR::lib3mf_model_addmeshobject(model, &object), "add an object");
    const T3mfHandle<NMR::PLib3MFModelMeshObject> owned(object);
    const std::string name = number == 0 ? "superficie" : "parte " + std::to_string(number);
    Check(NMR::lib3mf_object_setnameutf8(object, name.c_str()), "name an object");
    Check(NMR::lib3mf_meshobject_setgeometry(object, vertices.data(), static_cast<DWORD>(vertices.size()),
              triangles.data(), static_cast<DWORD>(triangles.size())),
        "store a mesh");
    NMR::PLib3MFModelBuildItem* item = nullptr;
    Check(NMR::lib3mf_model_addbuilditem(model, object, nullptr, &item), "place an object");
    NMR::lib3mf_release(item);
}

} // namespace

void Write3mf(std::ostream& out, const TWeldedMesh& mesh, const TMeshParts& parts, T3mfObjects objects)
{
    NMR::PLib3MFModel* created = nullptr;
    Check(NMR::lib3mf_createmodel(&created), "make a model");
    const T3mfHandle<NMR::PLib3MFModel> model(created);
    Check(NMR::lib3mf_model_setunit(model.get(), NMR::MODELUNIT_MILLIMETER), "set the unit");

    const std::size_t groups = objects == T3mfObjects::OnePerPart ? parts.Parts.size() : 1;
    std::vector<std::vector<std::uint32_t>> faces(groups);
    for (std::uint32_t f = 0; f < mesh.Faces.size(); ++f)
        faces[objects == T3mfObjects::OnePerPart ? parts.PartOfFace[f] : 0].push_back(f);
    for (std::size_t g = 0; g < groups; ++g)
        if (!faces[g].empty())
            AddObject(model.get(), mesh, faces[g], objects == T3mfObjects::OnePerPart ? static_cast<int>(g + 1) : 0);

    NMR::PLib3MFModelWriter* writer = nullptr;
    Check(NMR::lib3mf_model_querywriter(model.get(), "3mf", &writer), "make a writer");
    const T3mfHandle<NMR::PLib3MFModelWriter> owned(writer);
    ULONG64 size = 0;
    Check(NMR::lib3mf_writer_getstreamsize(writer, &size), "measure the file");
    std::vector<BYTE> bytes(size);
    Check(NMR::lib3mf_writer_writetobuffer(writer, bytes.data(), size), "write the file");
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
