// The file store every page of the site shares: the program's folder /store, kept by the
// browser between visits (IndexedDB), given the example scenarios once, saved whenever a
// program has written to it; the page's list of its files, each a download link, and the
// upload of a file from the computer.
"use strict";

const SuiteStore = (() => {
  const STORE = "/store";
  const EXAMPLES = "/examples";
  // In the store once the example scenarios have been put there, so a file the person deleted
  // does not come back.
  const EXAMPLES_GIVEN = ".examples-given";

  const $ = (id) => document.getElementById(id);

  // Before the program starts (a preRun of its module): the store read back from the browser
  // and made the program's working folder.
  function mount(owner) {
    const fs = owner.FS;
    fs.mkdir(STORE);
    fs.mount(fs.filesystems.IDBFS, {}, STORE);
    owner.addRunDependency("store");
    fs.syncfs(true, (error) => {
      if (error) SuiteProgram.setStatus(`The file store could not be read (${error}); files last only this visit.`);
      giveExamples(fs);
      fs.chdir(STORE);
      list(owner);
      save(owner, () => owner.removeRunDependency("store"));
    });
  }

  function giveExamples(fs) {
    if (fs.analyzePath(`${STORE}/${EXAMPLES_GIVEN}`).exists) return;
    for (const name of fs.readdir(EXAMPLES)) {
      if (name === "." || name === "..") continue;
      if (!fs.analyzePath(`${STORE}/${name}`).exists)
        fs.writeFile(`${STORE}/${name}`, fs.readFile(`${EXAMPLES}/${name}`));
    }
    fs.writeFile(`${STORE}/${EXAMPLES_GIVEN}`, "");
  }

  // The store as the program left it, written back to the browser; then() follows.
  function save(owner, then) {
    owner.FS.syncfs(false, (error) => {
      if (error) SuiteProgram.setStatus(`The file store could not be saved (${error}).`);
      if (then) then();
    });
  }

  // The names of the store's files, in order, without the store's own dot files.
  function files(owner) {
    if (!owner.FS || !owner.FS.analyzePath(STORE).exists) return [];
    return owner.FS.readdir(STORE).filter((name) => !name.startsWith(".")).sort()
      .filter((name) => owner.FS.isFile(owner.FS.stat(`${STORE}/${name}`).mode));
  }

  function list(owner) {
    const fileList = $("file-list");
    fileList.replaceChildren();
    for (const name of files(owner)) {
      const item = document.createElement("li");
      const link = document.createElement("a");
      link.textContent = name;
      link.download = name;
      link.href = "#";
      // Made when asked for, so the link always gives the file as it is now.
      link.addEventListener("click", () => {
        const data = SuiteProgram.module.FS.readFile(`${STORE}/${name}`);
        link.href = URL.createObjectURL(new Blob([data], { type: "application/octet-stream" }));
        setTimeout(() => URL.revokeObjectURL(link.href), 10000);
      });
      item.append(link);
      fileList.append(item);
    }
    if (!fileList.children.length) fileList.textContent = "No files yet.";
  }

  // The upload's change event: the file chosen put into the store under its own name.
  async function add(event) {
    const file = event.target.files[0];
    event.target.value = "";
    if (!file || !SuiteProgram.module) return;
    const name = file.name.replace(/^.*[\\/]/, "");
    if (name === "" || name.startsWith(".")) {
      SuiteProgram.setStatus(`"${file.name}" cannot be a file of the store: its name starts with a dot.`);
      return;
    }
    const data = new Uint8Array(await file.arrayBuffer());
    SuiteProgram.module.FS.writeFile(`${STORE}/${name}`, data);
    if (SuiteProgram.running) $("screen").focus();
    save(SuiteProgram.module, () => list(SuiteProgram.module));
  }

  // After a program has written to the store: saved, then listed anew.
  function saveAndList(owner) {
    save(owner, () => list(owner));
  }

  return { mount, files, saveAndList, add };
})();
