// Figures of the served page in headless Chromium, on the .gau files: the
// frames per second that reach the page while the sample flight plays, and
// the time from a click on the avionics switch to its changed picture on
// the page. Run after a build: node benchmarks/page_figures.mjs [BUILD]
import {spawn} from "node:child_process";
import {mkdtempSync} from "node:fs";
import {createRequire} from "node:module";
import {tmpdir} from "node:os";
import path from "node:path";

const root = path.resolve(import.meta.dirname, "..");
const require = createRequire(path.join(root, "tests/browser/package.json"));
const puppeteer = require("puppeteer-core");
const build = path.resolve(process.argv[2] || path.join(root, "build/native"));
const seconds = 10;
const clicks = 10;

const server = spawn(path.join(build, "bin/gaugehost"),
                     ["serve", path.join(root, "examples/panel.cfg"), "--port", "0",
                      "--flight", path.join(root, "examples/flights/sample.csv"),
                      "--folder", mkdtempSync(path.join(tmpdir(), "panel-figures-"))],
                     {stdio: ["ignore", "pipe", "inherit"]});
const address = await new Promise(resolve => server.stdout.on("data", data => {
  const found = /http:\/\/[^/]+\//.exec(String(data));
  if (found) resolve(found[0]);
}));
const browser = await puppeteer.launch({executablePath: "/usr/bin/chromium", args: ["--no-sandbox"]});
try {
  const page = await browser.newPage();
  await page.setViewport({width: 1950, height: 1000});
  await page.goto(address);
  await page.waitForFunction(() => document.querySelector('canvas[data-window="0"]')?.dataset.pictures > 0);

  // Frames: the host frames whose pictures reached the page.
  await page.evaluate(() => {
    window.framesSeen = new Set();
    new WebSocket(`ws://${location.host}/events`).addEventListener("message", message => {
      for (const line of message.data.split("\n")) {
        if (line.includes('"event":"picture"')) framesSeen.add(JSON.parse(line).frame);
      }
    });
  });
  await page.click("#play");
  await new Promise(resolve => setTimeout(resolve, 1000));
  const before = await page.evaluate(() => framesSeen.size);
  await new Promise(resolve => setTimeout(resolve, seconds * 1000));
  const after = await page.evaluate(() => framesSeen.size);
  await page.click("#play");
  console.log(`frames pushed per second while the sample flight plays: ${((after - before) / seconds).toFixed(1)}`);

  // Latency: from the click to the first changed pixel of the switch.
  const times = [];
  for (let click = 0; click < clicks; ++click) {
    times.push(await page.evaluate(() => new Promise(resolve => {
      const canvas = document.querySelector('canvas[data-window="0"]');
      const context = canvas.getContext("2d");
      const look = () => context.getImageData(265, 470, 30, 50).data.join();
      const start = look();
      const rect = canvas.getBoundingClientRect();
      const scale = rect.width / canvas.width;
      const at = {clientX: rect.left + 280 * scale, clientY: rect.top + 485 * scale, bubbles: true};
      const begun = performance.now();
      canvas.dispatchEvent(new MouseEvent("mousedown", at));
      window.dispatchEvent(new MouseEvent("mouseup", at));
      const poll = () => (look() !== start ? resolve(performance.now() - begun) : requestAnimationFrame(poll));
      poll();
    })));
  }
  times.sort((a, b) => a - b);
  console.log(`click to changed picture: median ${times[clicks / 2].toFixed(0)} ms, ` +
              `fastest ${times[0].toFixed(0)} ms, slowest ${times[clicks - 1].toFixed(0)} ms (${clicks} clicks)`);
} finally {
  await browser.close();
  server.kill();
}
