/*
 * Turns a script source into a binary image in two stages: the compiler writes assembler text,
 * then the assembler makes the binary, whose labels give the functions their offsets. The second
 * stage runs only if the first succeeded, and the result's flags record how far the build got.
 * Running out of memory in the compiler is reported through the callbacks rather than thrown.
 */
#include "scripting/build/compile_script.h"

#include <memory>
#include <new>

namespace tarn {

ScriptPaths ScriptPaths::In(const std::filesystem::path& directory) {
    ScriptPaths paths;
    paths.Source = directory / "temp.bas";
    paths.Assembler = directory / "temp.asm";
    paths.Binary = directory / "temp.bin";
    paths.Log = directory / "temp.log";
    paths.WorkDirectory = directory;
    return paths;
}

std::string ProgressText(int code) {
    switch (code) {
        case kProgressPass1:
            return "Pass 1...";
        case kProgressPass2:
            return "Pass 2...";
        case kProgressError:
            return "Error Encountered...";
        case kProgressAssembling:
            return "Assembling...";
        case kProgressAssembled:
            return "Done.";
        default:
            return std::string();
    }
}

CompileScriptResult CompileScript(const ScriptPaths& paths, const CompilerCallbacks& callbacks,
                                  const NasmAssembler& assembler) {
    auto error = [&](int line, const std::string& message) {
        if (callbacks.OnError) callbacks.OnError(line, message);
    };
    auto progress = [&](int code) {
        if (callbacks.OnProgress) callbacks.OnProgress(code);
    };

    CompileScriptResult result;
    // The label counters belong to the compiler object: a new one starts them at 0.
    std::unique_ptr<ScriptCompiler> compiler;
    try {
        compiler = std::make_unique<ScriptCompiler>(callbacks, paths.WorkDirectory);
    } catch (const std::bad_alloc&) {
        error(-1, kCompilerCreationError);
        return result;
    }
    TranslationResult translation;
    try {
        translation = compiler->TranslateSource(paths.Source, paths.Assembler, paths.Log);
    } catch (const std::bad_alloc&) {
        // The compiler goes first here too, so its code files are gone and its memory is free
        // before the callback runs.
        compiler.reset();
        error(-1, "out of memory");
        return result;
    }
    compiler.reset();  // deletes its code files
    if (!translation.Succeeded) return result;

    result.Compiled = true;
    result.Functions = std::move(translation.Functions);
    progress(kProgressAssembling);
    const AssemblyResult assembly = assembler.Assemble(paths.Assembler, paths.Binary, paths.Log);
    if (!assembly.Succeeded) {
        // Compiled stays true and Functions stays filled, so a caller can tell this failure from
        // an error in the source.
        error(-1, kAssemblerFailure);
        if (assembly.AssemblerMissing) {
            error(-1, "The assembler \"" + assembler.Executable().string() +
                          "\" could not be started: install NASM to build scripts.");
        }
        return result;
    }
    for (CompiledFunction& function : result.Functions) {
        // A function's label is its name with "f_" in front, so one named Start is looked up as
        // "f_Start". Without a matching label the function keeps the Offset the compiler left in
        // it.
        const auto label = assembly.Labels.find("f_" + function.Name);
        if (label != assembly.Labels.end()) function.Offset = label->second;
    }
    result.Assembled = true;
    result.ImageSize = assembly.ImageSize;
    progress(kProgressAssembled);
    return result;
}

}  // namespace tarn
