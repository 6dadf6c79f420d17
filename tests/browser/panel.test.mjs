// The served panel's page in headless Chromium: the real .gau files behind
// it, the page driven as a person would with the mouse and the side panel.
import {test, before, after} from "node:test";
import assert from "node:assert/strict";
import {spawn, execFileSync} from "node:child_process";
import {mkdirSync, readFileSync, mkdtempSync} from "node:fs";
import {tmpdir} from "node:os";
import path from "node:path";
import puppeteer from "puppeteer-core";

const root = path.resolve(import.meta.dirname, "../..");
const build = process.env.GAUGEHOST_BUILD || path.join(root, "build/native");
const gaugehost = path.join(build, "bin/gaugehost");
const configuration = path.join(root, "examples/panel.cfg");
const avionicsSwitch = {x: 280, y: 485};  // Avionics_Switch at 265, 470, 30 wide
const airspeedIndicator = {x: 200, y: 45, width: 180, height: 180};
const radiosViewButton = {x: 30, y: 20};  // View_Radios at 20, 10

let server;
let address;
let browser;
// The hour meter writes its file into the simulator's folder: a scratch one.
const folder = mkdtempSync(path.join(tmpdir(), "panel-browser-"));

// gaugehost serve on the sample panel, and the address it prints.
async function serve(...options) {
  const started = spawn(gaugehost, ["serve", configuration, "--port", "0", "--folder", folder, ...options],
                        {stdio: ["ignore", "pipe", "inherit"]});
  const printed = await new Promise((resolve, reject) => {
    started.stdout.on("data", data => {
      const found = /http:\/\/\S+/.exec(String(data));
      if (found) resolve(found[0]);
    });
    started.on("exit", code => reject(new Error(`gaugehost serve stopped with ${code}`)));
  });
  return {process: started, address: printed};
}

before(async () => {
  ({process: server, address} = await serve());
  browser = await puppeteer.launch({executablePath: "/usr/bin/chromium", args: ["--no-sandbox"]});
});

after(async () => {
  await browser?.close();
  server?.kill();
});

async function openPage(at = address) {
  const page = await browser.newPage();
  await page.setViewport({width: 1950, height: 1000});
  await page.goto(at);
  await page.waitForFunction(() => document.querySelector('canvas[data-window="0"]')?.dataset.pictures > 0);
  return page;
}

// The page's picture of a rectangle of a window, as RGBA bytes.
function pixels(page, window, box) {
  return page.evaluate((window, box) => {
    const canvas = document.querySelector(`canvas[data-window="${window}"]`);
    return Array.from(canvas.getContext("2d").getImageData(box.x, box.y, box.width, box.height).data);
  }, window, box);
}

async function waitForChange(page, window, box, before) {
  const deadline = Date.now() + 10000;
  while (Date.now() < deadline) {
    const now = await pixels(page, window, box);
    if (now.some((value, index) => value !== before[index])) return;
    await new Promise(resolve => setTimeout(resolve, 100));
  }
  assert.fail(`the picture at ${JSON.stringify(box)} did not change`);
}

// Moves the mouse to a point of a window, in its design units.
async function pointAt(page, window, point) {
  const box = await page.$eval(`canvas[data-window="${window}"]`, canvas => {
    const rect = canvas.getBoundingClientRect();
    return {x: rect.left, y: rect.top, scale: rect.width / canvas.width};
  });
  return {x: box.x + point.x * box.scale, y: box.y + point.y * box.scale};
}

async function clickAt(page, window, point) {
  const at = await pointAt(page, window, point);
  await page.mouse.click(at.x, at.y);
}

function logHas(page, text) {
  return page.waitForFunction(text => [...document.querySelectorAll("#log li")].some(line => line.textContent.includes(text)),
                              {timeout: 10000}, text);
}

test("the page shows the main panel as gaugehost panel draws it", async () => {
  const page = await openPage();
  const pictures = path.join(build, "browser");
  mkdirSync(pictures, {recursive: true});
  await page.screenshot({path: path.join(pictures, "page.png")});
  execFileSync(gaugehost, ["panel", configuration, "--output", pictures, "--folder", folder]);
  const drawn = readFileSync(path.join(pictures, "Main panel.png")).toString("base64");
  // Both are the same gauges' frames at the built-in state; the page's
  // picture is composed rectangle by rectangle from PNG pieces, so a pixel
  // may differ by rounding where scaled gauges overlap: up to 2 levels per
  // channel. The hour meter's running wheel turns between the two
  // pictures, so a few pixels may differ more: at most 0.5% of them.
  const {differing, total} = await page.evaluate(async drawn => {
    const canvas = document.querySelector('canvas[data-window="0"]');
    const ours = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
    const bytes = Uint8Array.from(atob(drawn), c => c.charCodeAt(0));
    const image = await createImageBitmap(new Blob([bytes], {type: "image/png"}));
    const other = new OffscreenCanvas(image.width, image.height).getContext("2d");
    other.drawImage(image, 0, 0);
    const theirs = other.getImageData(0, 0, image.width, image.height).data;
    let differing = 0;
    for (let at = 0; at < ours.length; at += 4) {
      for (let channel = 0; channel < 3; ++channel) {
        if (Math.abs(ours[at + channel] - theirs[at + channel]) > 2) { ++differing; break; }
      }
    }
    return {differing, total: ours.length / 4};
  }, drawn);
  console.log(`screenshot: ${path.join(pictures, "page.png")}; ${differing} of ${total} pixels differ`);
  assert.ok(differing <= total * 0.005, `${differing} of ${total} pixels differ`);
  await page.close();
});

// A click on the avionics switch: its key event logged, the switch turned.
async function clickAvionicsSwitch(page) {
  const box = {x: 265, y: 470, width: 30, height: 50};
  const before = await pixels(page, 0, box);
  await clickAt(page, 0, avionicsSwitch);
  await logHas(page, "key: 66293");
  await waitForChange(page, 0, box, before);
}

test("a click on the avionics switch sends 66293 and the switch turns", async () => {
  const page = await openPage();
  await clickAvionicsSwitch(page);
  await page.close();
});

test("dragging the throttle moves it", async () => {
  const page = await openPage();
  const box = {x: 640, y: 450, width: 70, height: 200};
  const before = await pixels(page, 0, box);
  const from = await pointAt(page, 0, {x: 668, y: 512});
  await page.mouse.move(from.x, from.y);
  await page.mouse.down();
  for (let step = 1; step <= 10; ++step) {
    await page.mouse.move(from.x, from.y + step * 8);
    await new Promise(resolve => setTimeout(resolve, 50));
  }
  await page.mouse.up();
  await waitForChange(page, 0, box, before);
  await page.close();
});

test("setting token 61 in the side panel moves the airspeed needle", async () => {
  const page = await openPage();
  const before = await pixels(page, 0, airspeedIndicator);
  const group = await page.$$eval("summary", summaries => summaries.findIndex(summary => summary.textContent === "Airspeed_Kts"));
  await (await page.$$("summary"))[group].click();
  const field = await page.$(`details:nth-of-type(${group + 1}) input[data-token="61"]`);
  await field.click({clickCount: 3});
  await field.type("150");
  await field.press("Enter");
  await waitForChange(page, 0, airspeedIndicator, before);
  // A value that is no number gets the one-line message.
  await field.click({clickCount: 3});
  await field.type("fast");
  await field.press("Enter");
  await page.waitForFunction(() => document.getElementById("token-message").textContent.includes("takes a number"));
  await page.close();
});

test("a view button opens the radio stack", async () => {
  const page = await openPage();
  const hidden = () => page.$eval('.window[data-window="1"]', section => section.hidden);
  const wasHidden = await hidden();
  await clickAt(page, 0, radiosViewButton);
  await page.waitForFunction(wasHidden => document.querySelector('.window[data-window="1"]').hidden !== wasHidden,
                             {timeout: 10000}, wasHidden);
  await logHas(page, "window: Radio stack");
  await page.close();
});

test("two tabs see the same click", async () => {
  const first = await openPage();
  const second = await openPage();
  const box = {x: 265, y: 470, width: 30, height: 50};
  const before = await pixels(second, 0, box);
  const logged = await second.$$eval("#log li", lines => lines.length);
  await clickAt(first, 0, avionicsSwitch);
  await second.waitForFunction(logged => [...document.querySelectorAll("#log li")].slice(logged)
                                 .some(line => line.textContent.includes("key: 66293")), {timeout: 10000}, logged);
  await waitForChange(second, 0, box, before);
  await first.close();
  await second.close();
});

test("beyond 127.0.0.1 the page works with the printed key, and nothing without it", async () => {
  const keyed = await serve("--listen", "127.0.0.2");
  try {
    assert.match(keyed.address, /^http:\/\/127\.0\.0\.2:\d+\/\?key=[0-9a-f]{32}$/);
    const page = await openPage(keyed.address);
    await clickAvionicsSwitch(page);
    await page.close();
    const keyless = await fetch(keyed.address.replace(/\?key=.*/, "state"));
    assert.equal(keyless.status, 401);
  } finally {
    keyed.process.kill();
  }
});
