// contentpack: builds the app folder that the player runs from a content source tree.
//
//   contentpack SOURCE_DIR OUT_DIR
//
// Source tree (SOURCE_DIR):
//   content.json             what to build (below)
//   scripts/                 Lua scripts; every folder becomes one script bundle
//   bundles/<any>/           one folder per asset bundle (named in content.json)
//   Resources/               copied to OUT_DIR/Resources (Resources.Load)
//   scenes/                  build scenes (scene JSON), listed in content.json
//   streaming/               optional extra files shipped as they are
//
// content.json (every key optional except where a bundle is declared):
//   {
//     "listVersion": 1,                     version on the file list's first line
//     "bundleExtension": ".unity3d",
//     "manifest": "manifest",               name of the manifest bundle
//     "fileList": "files.txt",              name of the shipped file list
//     "scripts": {"source": "scripts", "folder": "lua", "separator": "_", "extension": ".lua",
//                 "suffix": ".bytes", "bundleFolder": "luabundles"},
//     "bundles": [
//       {"name": "assets/res/common", "source": "bundles/common"},
//       {"name": "assets/res/ui/login", "source": "bundles/login",
//        "dependencies": ["assets/res/common"], "assetPrefix": "assets/res/ui/login/"}
//     ],
//     "resources": "Resources",
//     "streaming": "streaming",
//     "scenes": ["scenes/Boot.json", "scenes/Main.json"]
//   }
//
// Script bundles: a script at scripts/ui/main/login.lua goes into the bundle keyed
// folder + separator + "ui_main" (the directory lower-cased, '/' → '_'), as the text asset
// "login.lua" + suffix; scripts directly in scripts/ go into the bundle keyed by the folder
// name alone ("lua"). Each bundle is the file StreamingAssets/<bundleFolder>/<key><extension>.
//
// Asset bundles: names are lower-cased and get the bundle extension. Every file of the source
// folder becomes an asset named assetPrefix (default: the bundle name without extension, then
// "/") + its path: *.prefab → prefab (GameObject), *.png/*.jpg/*.jpeg → Texture2D (a sidecar
// "<file>.sprite.json" {"rect": [x, y, w, h], "pivot": [x, y], "pixelsPerUnit": n} makes it a
// sprite), *.wav → AudioClip, *.asset → ScriptableObject (a JSON object whose "type" names a
// registered scriptable type; its other keys are that type's fields), anything else → TextAsset. A folder holding *.scene.json or
// *.unity files is a scene bundle (scenes only). Each bundle is StreamingAssets/<name>.
// Dependencies are declared; unknown names and cycles are errors.
//
// Output (OUT_DIR, the app folder for `player --app OUT_DIR`):
//   scenes.json, scenes/…                    the build scene list and its scenes
//   Resources/…
//   StreamingAssets/<bundleFolder>/…         script bundles
//   StreamingAssets/<bundle names>           asset bundles
//   StreamingAssets/<manifest>               the manifest bundle (asset "AssetBundleManifest")
//   StreamingAssets/<fileList>               name|md5|size per shipped file, sorted by name;
//                                            the first line has the list version as a 4th field
// Only these are replaced in OUT_DIR. The same source gives byte-identical output.
// Exit code 0 on success; on an error, 1 with the message on stderr.

#include <cstdio>
#include <exception>
#include <iostream>

#include "apps/contentpack/contentpack.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: contentpack SOURCE_DIR OUT_DIR\n";
    return 2;
  }
  try {
    auto result = shell::contentpack::Build(argv[1], argv[2]);
    std::cout << result.Describe();
    std::cout << "built " << result.items.size() << " items into " << argv[2] << "\n";
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "contentpack: " << e.what() << "\n";
    return 1;
  }
}
